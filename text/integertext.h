// The integer syntax of the input fields.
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
// including any character outside ASCII, gives nullopt. UTF-8.
std::optional<IntegerText> ScanInteger(std::string_view text);
