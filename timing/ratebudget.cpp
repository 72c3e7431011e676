#include "timing/ratebudget.h"

#include "calc/at91limits.h"

#include <algorithm>

Fraction ToleranceOf(const CanBrFields& fields) {
    const std::uint64_t quanta = QuantaOf(fields);
    const std::uint64_t phase1 = fields.Phase1 + 1U, phase2 = fields.Phase2 + 1U, jumpWidth = fields.Sjw + 1U;
    const Fraction byPhaseBuffers{std::min(phase1, phase2), 2 * (13 * quanta - phase2)};
    const Fraction byJumpWidth{jumpWidth, 20 * quanta};
    return Less(byJumpWidth, byPhaseBuffers) ? byJumpWidth : byPhaseBuffers;
}

double OscillatorTolerance(const CanBrFields& fields) { return ToleranceOf(fields).Value(); }

RateError RateErrorOf(std::uint32_t mck, std::uint64_t nominalBitRate, std::uint64_t cyclesPerBit) {
    const std::uint64_t nominalCycles = nominalBitRate * cyclesPerBit;
    return {static_cast<std::int64_t>(mck) - static_cast<std::int64_t>(nominalCycles), nominalCycles};
}
