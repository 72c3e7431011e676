// Turns the three input field texts into the calculation's input record.
#pragma once

#include "calc/canbittiming.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// What a field computes with when its text is not an integer. Dist and Baud deliberately differ
// from the texts the window starts with, so an emptied field is not the same as an untouched one.
constexpr std::int32_t DefaultDist = 10;
constexpr std::int32_t DefaultBaud = 200;
constexpr std::int32_t DefaultMck = 47923200;

// What the window's fields show at start (its form holds them as texts; a window test keeps the
// two the same). The command-line tool starts from these too.
constexpr std::uint16_t StartDist = 20;
constexpr std::uint16_t StartBaud = 500;
constexpr std::uint32_t StartMck = 47923200;

enum class InputField { Dist, Baud, Mck };

// The largest value the field's record member holds; the smallest is 0.
std::uint32_t InputFieldMax(InputField field);

struct InputReading {
    CanBitInput Input;
    // The first field, in reading order, whose text is an integer the field cannot hold. The
    // input must then not be computed with: it is not what the user typed.
    std::optional<InputField> OutOfRange;
    // The fields, by InputField, whose text is not an integer and that compute with their default.
    std::array<bool, 3> Defaulted{};
};

// What a field computes with when its text is not an integer.
std::int32_t InputFieldDefault(InputField field);

// A text that is not an integer gives its field's default. An integer text is taken at its
// value, wider than 32 bits if need be; a negative one other than 0, or one above the field's
// largest value, is out of range.
InputReading ReadCanBitInput(std::string_view distText, std::string_view baudText, std::string_view mckText);
