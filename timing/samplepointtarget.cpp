#include "timing/samplepointtarget.h"

#include <array>

namespace {

struct Target {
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
    return Targets.back().Permille;
}

const char* SamplePointTargetsText() {
    return "75 % at 1 Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below";
}
