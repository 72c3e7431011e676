// Any byte string through the input fields' integer conversion.
#include "text/integertext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t withZero = StrToIntDef(text, 0);
    const std::int32_t withOne = StrToIntDef(text, 1);
    const bool isInteger = withZero == withOne;

    // A text the scanner rejects gives the fallback, whatever it is.
    if (!ScanInteger(text))
        Require(withZero == 0 && withOne == 1);

    // Each byte widened to a UTF-16 unit reads the same: ASCII is ASCII in both encodings, and
    // any other unit is invalid in both.
    std::u16string widened;
    for (const char c : text)
        widened += static_cast<char16_t>(static_cast<unsigned char>(c));
    Require(StrToIntDef(std::u16string_view(widened), 0) == withZero);
    Require(StrToIntDef(std::u16string_view(widened), 1) == withOne);

    // Leading spaces are free, a trailing one never is, and a value reads back from its decimal form.
    Require(StrToIntDef("  " + text, 0) == withZero && StrToIntDef("  " + text, 1) == withOne);
    Require(StrToIntDef(text + " ", 0) == 0 && StrToIntDef(text + " ", 1) == 1);
    if (isInteger)
        Require(StrToIntDef(std::to_string(withZero), 7) == withZero);
    return 0;
}
