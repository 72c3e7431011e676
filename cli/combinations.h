// Every combination of the clock, bit-rate and length lists, walked one at a time.
#pragma once

#include "calc/canbittiming.h"
#include "cli/numberlist.h"
#include "cli/numberranges.h"

#include <cstdint>
#include <string>

// One clock, bit rate and length.
struct Combination {
    std::uint32_t Mck;     // Hz
    std::uint32_t BitRate; // bit/s
    std::uint16_t Dist;    // m
};

struct Combinations {
    NumberList Mcks{"--mck", Ranges::Clock};
    NumberList Bauds{"--baud", Ranges::BitRate}; // in bit/s
    NumberList Dists{"--dist", Ranges::Length};

    bool Several() const { return Mcks.Several() || Bauds.Several() || Dists.Several(); }

    // Clock outermost, then bit rate, then bus length; `first` is true for the first only.
    template <typename Visit> void ForEach(Visit visit) const {
        bool first = true;
        Mcks.ForEach([&](std::uint32_t mck) {
            Bauds.ForEach([&](std::uint32_t bitRate) {
                Dists.ForEach([&](std::uint32_t dist) {
                    visit(Combination{mck, bitRate, static_cast<std::uint16_t>(dist)}, first);
                    first = false;
                });
            });
        });
    }
};

// The window's start values for every list left empty.
void StartValuesWhereMissing(Combinations& lists);

// The window computes in whole kbit/s: a rate with decimals is a UsageError that names
// `command` and points to recommend.
void RequireWholeKilobits(const Combinations& lists, const char* command);

// The combination as the window's input record; its bit rate is a whole number of kbit/s.
CanBitInput WindowInput(const Combination& combination);

// "mck=47923200 baud=500 dist=20", "baud=83.333": names one combination among several.
std::string CombinationName(const Combination& combination);

// "48000000 Hz, 500 kbit/s, 20 m": the combination in the comments of C output and in titles.
std::string CombinationSetting(const Combination& combination);

// A #define name that stays unique across the combinations: CAN_BR_500KBPS, or CAN_BR_83333BPS
// for a rate that is not a whole number of kbit/s; the clock and the length join the bit rate
// when they take several values.
std::string DefineName(const Combination& combination, const Combinations& combinations);

// "can_br_48000000hz_500kbps_20m": the file name of a combination's picture, without extension.
std::string PictureName(const Combination& combination);
