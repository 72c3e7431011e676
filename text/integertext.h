// The integer syntax of the input fields, and the conversion with a fallback default built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// An integer text split into its parts, before any range is applied.
struct IntegerText {
    bool Negative;           // a "-" stood before the number
    bool Hexadecimal;        // the digits followed "$", "x", "X", "0x" or "0X"
    std::uint64_t Magnitude; // the digits' value, held at MagnitudeCeiling when larger
};

// Larger than any magnitude a caller accepts, small enough to negate in 64 bits.
constexpr std::uint64_t MagnitudeCeiling = std::uint64_t{1} << 40;

// Leading spaces (the space character only), an optional sign, then decimal digits or prefixed
// hexadecimal digits running to the end of the text. Leading zeros are free. Anything else,
// including any character outside ASCII, gives nullopt. Takes UTF-8 or UTF-16.
std::optional<IntegerText> ScanInteger(std::string_view text);
std::optional<IntegerText> ScanInteger(std::u16string_view text);

// The value of a whole signed 32-bit integer text, or `fallback`. Decimal values must lie in the
// signed 32-bit range; hexadecimal ones are 32-bit patterns up to FFFFFFFF ("$FFFFFFFF" is -1),
// and a "-" negates the pattern.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
std::int32_t StrToIntDef(std::u16string_view text, std::int32_t fallback);
