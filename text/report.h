// The text lines that the result log shows.
#pragma once

#include "calc/canbittiming.h"

#include <array>
#include <string>
#include <string_view>

// The eight lines of a successful result, in UTF-8: the register fields as register values (one
// less than the counts they stand for), the error in percent, the quanta count and CAN_BR.
using ResultReport = std::array<std::string, 8>;
ResultReport ReportLines(const CanBitTiming& timing, char32_t decimalSeparator);

// Error x 100 with two decimals, rounded once with halves away from zero (3.125 gives 3.13), and
// a "-" only when the rounded value is not zero. Meant for a computed error, |error| <= 1.
std::string ErrorPercentText(float error, char32_t decimalSeparator);

// A CAN_BR word as firmware writes it: "0x" and eight upper-case hexadecimal digits.
std::string CanBrText(std::uint32_t word);

// "0x1C": a register value in upper-case hexadecimal, with at least `digits` digits.
std::string HexText(std::uint32_t value, int digits);

// The one line of a manual calculation that broke a limit, from its message text.
std::string ManualErrorLine(std::string_view message);

// The whole log text when no quanta count gives a valid configuration.
inline constexpr std::string_view NoGoodResultText = "No good result";
