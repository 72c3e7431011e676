#include "timing/ratebudget.h"

#include "calc/at91limits.h"

#include <algorithm>

Fraction ToleranceOfSegments(unsigned quanta, unsigned phase1, unsigned phase2, unsigned jumpWidth) {
    const std::uint64_t bit = quanta, buffer1 = phase1, buffer2 = phase2;
    const Fraction byPhaseBuffers{std::min(buffer1, buffer2), 2 * (13 * bit - buffer2)};
    const Fraction byJumpWidth{jumpWidth, 20 * bit};
    return Less(byJumpWidth, byPhaseBuffers) ? byJumpWidth : byPhaseBuffers;
}

Fraction ToleranceOf(const CanBrFields& fields) {
    return ToleranceOfSegments(QuantaOf(fields), fields.Phase1 + 1U, fields.Phase2 + 1U, fields.Sjw + 1U);
}

double OscillatorTolerance(const CanBrFields& fields) { return ToleranceOf(fields).Value(); }

int EffectivePhase1Quanta(const CanBrFields& fields, unsigned roundTripQuanta) {
    const int prop = fields.Prop + 1, phase1 = fields.Phase1 + 1;
    return phase1 - std::max(0, static_cast<int>(roundTripQuanta) - prop);
}

Fraction ToleranceOnBus(const CanBrFields& fields, unsigned roundTripQuanta) {
    const int phase1 = EffectivePhase1Quanta(fields, roundTripQuanta);
    if (phase1 <= 0)
        return {0, 1};
    return ToleranceOfSegments(QuantaOf(fields), static_cast<unsigned>(phase1), fields.Phase2 + 1U,
                               fields.Sjw + 1U);
}

RateError RateErrorOf(std::uint32_t mck, std::uint64_t nominalBitRate, std::uint64_t cyclesPerBit) {
    const std::uint64_t nominalCycles = nominalBitRate * cyclesPerBit;
    return {static_cast<std::int64_t>(mck) - static_cast<std::int64_t>(nominalCycles), nominalCycles};
}

namespace {

// Products of the fractions above times 10^6 need about 70 bits.
__extension__ typedef __int128 Wide;

constexpr Wide PartsPerMillion = 1000000;

} // namespace

std::int64_t OscillatorBudgetPpm(const Fraction& tolerance, const RateError& error) {
    const Wide numerator =
        (Wide{tolerance.Num} * error.NominalCycles - Wide{error.Distance()} * tolerance.Den) *
        PartsPerMillion;
    const Wide denominator = Wide{tolerance.Den} * error.NominalCycles;
    Wide quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --quotient; // rounded down, also below zero
    return static_cast<std::int64_t>(quotient);
}

bool BeyondTolerance(const Fraction& tolerance, const RateError& error, std::uint32_t oscillatorPpm) {
    const Wide spent = Wide{error.Distance()} * PartsPerMillion + Wide{oscillatorPpm} * error.NominalCycles;
    return spent * tolerance.Den > Wide{tolerance.Num} * error.NominalCycles * PartsPerMillion;
}
