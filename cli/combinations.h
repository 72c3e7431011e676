// Every combination of the clock, bit-rate and length lists, walked one at a time.
#pragma once

#include "cli/numberlist.h"
#include "cli/numberranges.h"
#include "results/combination.h"

#include <cstdint>

struct Combinations {
    NumberList Mcks{"--mck", Ranges::Clock};
    NumberList Bauds{"--baud", Ranges::BitRate}; // in bit/s
    NumberList Dists{"--dist", Ranges::Length};
    // recommend --controller: the clock another controller's prescaler divides, which takes the
    // place of the main clock.
    NumberList Clocks{"--clock", Ranges::Clock};

    bool Several() const { return Mcks.Several() || Bauds.Several() || Dists.Several(); }
    VaryingInputs Varying() const { return {Mcks.Several(), Dists.Several()}; }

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
