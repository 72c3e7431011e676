/*
 * Walks the text once from left to right: spaces, sign, prefix, digits. Each stage moves a shared
 * index on, and the digits must reach the end of the text, so trailing spaces fail as well.
 */
#include "text/integertext.h"

namespace {

int DigitValue(char32_t c, bool hexadecimal) {
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (!hexadecimal)
        return -1;
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A' + 10);
    return -1;
}

} // namespace

// Works on bytes: every byte of a character beyond ASCII is 0x80 or more, matches nothing and so
// fails. Past the end, unitAt gives U'\xFFFF', which matches nothing either.
std::optional<IntegerText> ScanInteger(std::string_view text) {
    auto unitAt = [&](std::size_t i) {
        return i < text.size() ? static_cast<char32_t>(static_cast<unsigned char>(text[i])) : U'\xFFFF';
    };

    std::size_t at = 0;
    while (unitAt(at) == U' ')
        ++at;
    IntegerText result{false, false, 0};
    // Only one sign is taken, and a space after it fails later as a non-digit.
    if (unitAt(at) == U'-' || unitAt(at) == U'+')
        result.Negative = unitAt(at++) == U'-';
    if (unitAt(at) == U'$' || unitAt(at) == U'x' || unitAt(at) == U'X') {
        result.Hexadecimal = true;
        // Needs both characters, so a plain "0" or "012" keeps its zero as a decimal digit.
        at += 1;
    } else if (unitAt(at) == U'0' && (unitAt(at + 1) == U'x' || unitAt(at + 1) == U'X')) {
        result.Hexadecimal = true;
        at += 2;
    }
    // Refuses a text with no digits, such as "", "-" or "0x".
    if (at >= text.size())
        return std::nullopt;

    const std::uint64_t base = result.Hexadecimal ? 16 : 10;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(unitAt(at), result.Hexadecimal);
        if (digit < 0)
            return std::nullopt;
        result.Magnitude = result.Magnitude * base + static_cast<std::uint64_t>(digit);
        // Clamping at each digit prevents overflow: the next step is at most 2^40 * 16 + 15, far
        // below 2^64.
        if (result.Magnitude > MagnitudeCeiling)
            result.Magnitude = MagnitudeCeiling;
    }
    return result;
}
