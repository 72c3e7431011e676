/*
 * Picks a bit rate's target sample point from a descending table of thresholds and words it for
 * messages, with the wording branching on the same thresholds as the lookup.
 */
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <array>

namespace {

struct Target {
    // Exclusive: 800000 itself falls to the second row and gets 800.
    std::uint32_t AboveBitRate; // bit/s
    std::uint16_t Permille;
};

// Highest rates first; the last row holds for every rate.
constexpr std::array<Target, 3> Targets{{{800000, 750}, {500000, 800}, {0, 875}}};

} // namespace

std::uint16_t SamplePointTargetPermille(std::uint32_t bitRate) {
    for (const Target& target : Targets)
        if (bitRate > target.AboveBitRate)
            return target.Permille;
    // Reached only for a rate of 0, which is not above the last row's 0.
    return Targets.back().Permille;
}

std::string SamplePointTargetText(std::uint32_t bitRate) {
    const std::uint16_t permille = SamplePointTargetPermille(bitRate);
    const std::string percent = std::to_string(permille / 10) +
                                (permille % 10 != 0 ? "." + std::to_string(permille % 10) : "") + " %";
    // Names the table's rate, not the caller's: 600000 gives 800 kbit/s.
    std::string from;
    if (bitRate > Targets[0].AboveBitRate)
        from = "1000 kbit/s";
    else if (bitRate > Targets[1].AboveBitRate)
        from = "800 kbit/s";
    else if (std::find(CiaBitRates.begin(), CiaBitRates.end(), bitRate) != CiaBitRates.end())
        from = std::to_string(bitRate / 1000) + " kbit/s";
    else
        from = "500 kbit/s and below";
    return percent + ", the target CiA DS 102 gives for " + from;
}

const char* SamplePointTargetsText() {
    return "75 % at 1 Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below";
}
