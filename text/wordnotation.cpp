/*
 * Recognises register words typed without 0x and words the advice on them. The two tests exclude
 * each other: one requires a hexadecimal letter, the other decimal digits only.
 */
#include "text/wordnotation.h"

#include "text/report.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

constexpr std::size_t WordHexDigits = 8;

// The cast matters because isxdigit is undefined for a negative char, which a byte outside ASCII
// may be.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool IsUnprefixedHexadecimal(std::string_view text) {
    return !text.empty() && text.size() <= WordHexDigits &&
           std::all_of(text.begin(), text.end(), IsHexDigit) &&
           !std::all_of(text.begin(), text.end(), IsDecimalDigit);
}

bool IsPaddedDecimal(std::string_view text) {
    return text.size() == WordHexDigits && text.front() == '0' &&
           std::all_of(text.begin(), text.end(), IsDecimalDigit);
}

std::string HexPrefixAdvice(std::string_view text) { return "write 0x before it: 0x" + std::string(text); }

std::optional<std::string> PaddedDecimalNote(std::string_view text) {
    if (!IsPaddedDecimal(text))
        return std::nullopt;
    // The test above leaves eight digits with a leading 0, at most 9999999, so stoul cannot throw
    // and the value fits 32 bits.
    const auto decimal = static_cast<std::uint32_t>(std::stoul(std::string(text)));
    return "read as decimal " + std::to_string(decimal) + " (" + HexText(decimal, WordHexDigits) + "); 0x" +
           std::string(text) + " is the hexadecimal word";
}
