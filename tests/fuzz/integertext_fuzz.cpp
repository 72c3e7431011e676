// Any byte string through the input fields' integer syntax.
#include "text/integertext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool Same(const std::optional<IntegerText>& a, const std::optional<IntegerText>& b) {
    if (!a || !b)
        return !a && !b;
    return a->Negative == b->Negative && a->Hexadecimal == b->Hexadecimal && a->Magnitude == b->Magnitude;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<IntegerText> scanned = ScanInteger(text);
    if (scanned)
        Require(scanned->Magnitude <= MagnitudeCeiling);

    // A byte beyond ASCII, of any character in UTF-8, never reads as part of a number.
    if (scanned)
        for (const char c : text)
            Require(static_cast<unsigned char>(c) < 0x80);

    // Leading spaces are free, a trailing one never is, and a value reads back from its decimal form.
    Require(Same(ScanInteger("  " + text), scanned));
    Require(!ScanInteger(text + " "));
    if (scanned && scanned->Magnitude < MagnitudeCeiling) {
        const std::string decimal = (scanned->Negative ? "-" : "") + std::to_string(scanned->Magnitude);
        const std::optional<IntegerText> again = ScanInteger(decimal);
        Require(again && again->Negative == scanned->Negative && again->Magnitude == scanned->Magnitude);
    }
    return 0;
}
