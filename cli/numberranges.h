// Every number the command line takes, with its range: the one place the ranges are written.
// --help, its footer and the manual page show them from here.
#pragma once

#include "calc/at91limits.h"
#include "calc/controllers.h"

#include <cstdint>
#include <span>
#include <string>

struct NumberRange {
    const char* TypeName; // what --help calls a value: "HZ"
    std::uint32_t Min;
    std::uint32_t Max;
    unsigned Decimals = 0;    // the value may have this many decimals; Min and Max are scaled by 10^Decimals
    bool Hexadecimal = false; // shown in hexadecimal, as firmware writes it
};

namespace Ranges {
constexpr NumberRange Clock{.TypeName = "HZ", .Min = 1, .Max = 4294967295U};
// In bit/s: 83.333 kbit/s is 83333.
constexpr NumberRange BitRate{.TypeName = "KBITS", .Min = 1, .Max = 65535000, .Decimals = 3};
constexpr NumberRange Length{.TypeName = "M", .Min = 0, .Max = 65535};
// The most quanta of any controller's register: the M_CAN's; each command takes its own of them.
constexpr NumberRange Quanta{
    .TypeName = "N", .Min = At91Limits.MinQuanta, .Max = QuantaLimit(MCanDescriptor).Max};
constexpr NumberRange NodeDelay{.TypeName = "NS", .Min = 0, .Max = 10000};
constexpr NumberRange CableDelay{.TypeName = "NS_PER_M", .Min = 0, .Max = 1000, .Decimals = 1};
constexpr NumberRange OscillatorPpm{.TypeName = "PPM", .Min = 0, .Max = 100000};
constexpr NumberRange SamplePoint{.TypeName = "PCT", .Min = 500, .Max = 950, .Decimals = 1};
constexpr NumberRange Count{.TypeName = "COUNT", .Min = 1, .Max = 100};
constexpr NumberRange Word{.TypeName = "WORD", .Min = 0, .Max = 4294967295U, .Hexadecimal = true};
} // namespace Ranges

// In the order the help footer lists them.
std::span<const NumberRange* const> AllRanges();

// A value as the range shows it: "87.5", "83.333", "500", "0xFFFFFFFF".
std::string RangeValueText(std::uint32_t value, const NumberRange& range);

// "8..25", "50.0..95.0", "0.001..65535", "0..0xFFFFFFFF"
std::string RangeText(const NumberRange& range);

// "Ranges: HZ 1..4294967295, KBITS 0.001..65535, ...", cut into lines of at most `columns`.
std::string RangesParagraph(std::size_t columns);
