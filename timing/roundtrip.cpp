/*
 * Converts between a bus length and the quanta its round trip takes, in both directions. Lengths
 * become tenths of a ns, and those become quanta rounded up; the two inverses give whole metres
 * rounded down, one from a segment in floating-point ns, the other in 64-bit integers.
 */
#include "timing/roundtrip.h"

#include <algorithm>

std::uint64_t RoundTripTenthsNs(std::uint64_t lengthM, std::uint32_t cableTenthsNsPerM,
                                std::uint32_t loopDelaysNs) {
    return 2 * lengthM * cableTenthsNsPerM + std::uint64_t{10} * loopDelaysNs;
}

std::int64_t LongestBusCovered(double segmentNs, std::uint32_t cableTenthsNsPerM,
                               std::uint32_t loopDelaysNs) {
    auto covers = [&](std::int64_t lengthM) {
        return segmentNs >= static_cast<double>(RoundTripTenthsNs(static_cast<std::uint64_t>(lengthM),
                                                                  cableTenthsNsPerM, loopDelaysNs)) /
                                10.0;
    };
    if (!covers(0))
        return -1;
    // The cable delay is a divisor below, so zero has to leave here.
    if (cableTenthsNsPerM == 0)
        return LongestBusLengthM;
    // The closed form, then settled against the comparison itself, so that the answer never
    // disagrees with the check.
    std::int64_t longest = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(
            std::clamp((segmentNs - loopDelaysNs) * 10.0 / (2.0 * cableTenthsNsPerM), 0.0, 1e9)),
        0, LongestBusLengthM);
    // Rounding in the division can leave the estimate a metre off either way, so covers() has the
    // last word.
    while (longest < LongestBusLengthM && covers(longest + 1))
        ++longest;
    while (longest > 0 && !covers(longest))
        --longest;
    return longest;
}

unsigned QuantaCovering(std::uint64_t tenthsNs, std::uint64_t clockHz, std::uint64_t cyclesPerQuantum) {
    // 7000 tenths at 16 MHz with 2 cycles per quantum is 5.6 quanta, which rounds up to 6.
    const std::uint64_t numerator = tenthsNs * clockHz;
    const std::uint64_t denominator = cyclesPerQuantum * 10000000000ULL;
    return static_cast<unsigned>((numerator + denominator - 1) / denominator);
}

std::uint64_t LongestBusWithinQuanta(std::uint64_t quanta, std::uint64_t clockHz,
                                     std::uint64_t cyclesPerQuantum, std::uint32_t cableTenthsNsPerM,
                                     std::uint32_t loopDelaysNs) {
    // round trip x clock <= quanta x cycles x 10^10 tenths of a ns, solved for the length.
    const std::uint64_t budget = quanta * cyclesPerQuantum * 10000000000ULL,
                        loops = std::uint64_t{10} * loopDelaysNs * clockHz;
    constexpr auto Longest = static_cast<std::uint64_t>(LongestBusLengthM);
    if (cableTenthsNsPerM == 0)
        return Longest;
    // The subtraction is unsigned and would wrap if the quanta did not cover the loop delays. Six
    // quanta of 125 ns less 300 ns of loops leave 450 ns, or 45 m at 5 ns/m.
    return std::min(Longest, (budget - loops) / (2 * std::uint64_t{cableTenthsNsPerM} * clockHz));
}
