// Turns the three input field texts into the calculation's input record.
#pragma once

#include "calc/canbittiming.h"

#include <cstdint>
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

// Each text goes through StrToIntDef with its field's default and is narrowed to the field's
// width, keeping the low bits: "-1" gives a Dist of 65535, "65536" a Baud of 0. The calculation
// judges the values; nothing here rejects them.
CanBitInput ReadCanBitInput(std::string_view distText, std::string_view baudText, std::string_view mckText);
CanBitInput ReadCanBitInput(std::u16string_view distText, std::u16string_view baudText,
                            std::u16string_view mckText);
