// Every combination of the clock, bit-rate and length lists, walked one at a time.
#pragma once

#include "calc/canbittiming.h"
#include "cli/numberlist.h"
#include "cli/numberranges.h"
#include "timing/bittimingproperties.h"

#include <string>

struct Combinations {
    NumberList Mcks{"--mck", Ranges::Clock};
    NumberList Bauds{"--baud", Ranges::BitRate};
    NumberList Dists{"--dist", Ranges::Length};

    bool Several() const { return Mcks.Several() || Bauds.Several() || Dists.Several(); }

    // Clock outermost, then bit rate, then bus length; `first` is true for the first only.
    template <typename Visit> void ForEach(Visit visit) const {
        bool first = true;
        Mcks.ForEach([&](std::uint32_t mck) {
            Bauds.ForEach([&](std::uint32_t baud) {
                Dists.ForEach([&](std::uint32_t dist) {
                    visit(
                        CanBitInput{static_cast<std::uint16_t>(dist), static_cast<std::uint16_t>(baud), mck},
                        first);
                    first = false;
                });
            });
        });
    }
};

// The window's start values for every list left empty.
void StartValuesWhereMissing(Combinations& lists);

// What the checks know of a combination's bus: all of it, with the model's node delay.
BusConditions BusOf(const CanBitInput& input);

// "mck=47923200 baud=500 dist=20": names one combination among several.
std::string CombinationName(const CanBitInput& input);

// What stands before a combination's block of text when there are several: a blank line after
// the block before, then "# " and its name.
std::string BlockHeading(const CanBitInput& input, bool first);

// "48000000 Hz, 500 kbit/s, 20 m": the combination in the comments of C output.
std::string CombinationSetting(const CanBitInput& input);

// A #define name that stays unique across the combinations: the clock and the length join the
// bit rate when they take several values.
std::string DefineName(const CanBitInput& input, const Combinations& combinations);

// "can_br_48000000hz_500kbps_20m": the file name of a combination's picture, without extension.
std::string PictureName(const CanBitInput& input);
