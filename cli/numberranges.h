// Every number the command line takes, with its range: the one place the ranges are written.
// --help, its footer and the manual page show them from here.
#pragma once

#include "calc/at91limits.h"

#include <cstdint>
#include <span>
#include <string>

struct NumberRange {
    const char* TypeName; // what --help calls a value: "HZ"
    std::uint32_t Min, Max;
    unsigned Decimals = 0;    // the value may have this many decimals; Min and Max are scaled by 10^Decimals
    bool Hexadecimal = false; // shown in hexadecimal, as firmware writes it
};

namespace Ranges {
constexpr NumberRange Clock{"HZ", 1, 4294967295U};
constexpr NumberRange BitRate{"KBITS", 1, 65535000, 3}; // in bit/s: 83.333 kbit/s is 83333
constexpr NumberRange Length{"M", 0, 65535};
constexpr NumberRange Quanta{"N", At91Limits.MinQuanta, At91Limits.MaxQuanta};
constexpr NumberRange NodeDelay{"NS", 0, 10000};
constexpr NumberRange CableDelay{"NS_PER_M", 0, 1000, 1};
constexpr NumberRange OscillatorPpm{"PPM", 0, 100000};
constexpr NumberRange SamplePoint{"PCT", 500, 950, 1};
constexpr NumberRange Count{"COUNT", 1, 100};
constexpr NumberRange Word{"WORD", 0, 4294967295U, 0, true};
} // namespace Ranges

// In the order the help footer lists them.
std::span<const NumberRange* const> AllRanges();

// A value as the range shows it: "87.5", "83.333", "500", "0xFFFFFFFF".
std::string RangeValueText(std::uint32_t value, const NumberRange& range);

// "8..25", "50.0..95.0", "0.001..65535", "0..0xFFFFFFFF"
std::string RangeText(const NumberRange& range);

// "Ranges: HZ 1..4294967295, KBITS 0.001..65535, ...", cut into lines of at most `columns`.
std::string RangesParagraph(std::size_t columns);
