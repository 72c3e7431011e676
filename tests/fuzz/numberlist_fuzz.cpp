// Any text as the value of a numeric option, without the option parser around it: a list whose
// every value lies in the option's range and that counts what it walks, or a usage error naming
// the option; never a crash.
//
// Input: one byte choosing the option's range, then the text.
#include "cli/numberlist.h"
#include "cli/numberranges.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::span<const NumberRange* const> ranges = AllRanges();
    const NumberRange& range = *ranges[data[0] % ranges.size()];
    const std::string name = std::string("--") + range.TypeName;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    NumberList list(name, range);
    try {
        list.Add(text);
    } catch (const UsageError& error) {
        Require(std::string_view(error.what()).rfind(name, 0) == 0);
        return 0;
    }
    Require(!list.Empty());
    // Walked only where that is short: a range holds up to 2^32 values.
    if (list.Count() > 4096)
        return 0;
    std::uint64_t walked = 0;
    list.ForEach([&](std::uint32_t value) {
        Require(value >= range.Min && value <= range.Max);
        ++walked;
    });
    Require(walked == list.Count());
    Require(list.Several() == (walked > 1));
    return 0;
}
