#include "timing/roundtrip.h"

#include <algorithm>
#include <limits>

std::uint64_t RoundTripTenthsNs(std::uint64_t lengthM, std::uint32_t cableTenthsNsPerM,
                                std::uint32_t loopDelaysNs) {
    return 2 * lengthM * cableTenthsNsPerM + std::uint64_t{10} * loopDelaysNs;
}

std::int64_t LongestBusCovered(double segmentNs, std::uint32_t cableTenthsNsPerM,
                               std::uint32_t loopDelaysNs) {
    constexpr std::int64_t Longest = std::numeric_limits<std::uint16_t>::max();
    auto covers = [&](std::int64_t lengthM) {
        return segmentNs >= static_cast<double>(RoundTripTenthsNs(static_cast<std::uint64_t>(lengthM),
                                                                  cableTenthsNsPerM, loopDelaysNs)) /
                                10.0;
    };
    if (!covers(0))
        return -1;
    if (cableTenthsNsPerM == 0)
        return Longest;
    // The closed form, then settled against the comparison itself, so that the answer never
    // disagrees with the check.
    std::int64_t longest = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(
            std::clamp((segmentNs - loopDelaysNs) * 10.0 / (2.0 * cableTenthsNsPerM), 0.0, 1e9)),
        0, Longest);
    while (longest < Longest && covers(longest + 1))
        ++longest;
    while (longest > 0 && !covers(longest))
        --longest;
    return longest;
}

unsigned QuantaCovering(std::uint64_t tenthsNs, std::uint64_t clockHz, std::uint64_t cyclesPerQuantum) {
    const std::uint64_t numerator = tenthsNs * clockHz;
    const std::uint64_t denominator = cyclesPerQuantum * 10000000000ULL;
    return static_cast<unsigned>((numerator + denominator - 1) / denominator);
}
