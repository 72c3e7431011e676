// The tool's texts of a quantity with its unit, rounded as FixedText rounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A fraction as a percentage: 0.625 with 1 decimal gives "62.5 %".
std::string PercentText(double fraction, int decimals, char32_t decimalSeparator = U'.');

// "1 node", "0 nodes", "3 nodes": `count` with the word that goes with it.
std::string CountText(std::size_t count, std::string_view one, std::string_view many);

// "1 quantum", "5 quanta".
std::string QuantaText(unsigned count);

// A duration with one decimal: "375.0 ns".
std::string NanosecondsText(double nanoseconds, char32_t decimalSeparator = U'.');

// A bit rate in kbit/s with as many decimals as it needs, at most three: 83333 bit/s gives
// "83.333", 500000 gives "500".
std::string KilobitsText(std::uint32_t bitsPerSecond);
