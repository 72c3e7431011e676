#include "timing/ratebudget.h"

#include "calc/at91limits.h"

#include <algorithm>
#include <cmath>
#include <utility>

Fraction StandardToleranceOfSegments(unsigned quanta, unsigned phase1, unsigned phase2, unsigned jumpWidth) {
    const std::uint64_t bit = quanta, buffer1 = phase1, buffer2 = phase2;
    const Fraction byPhaseBuffers{std::min(buffer1, buffer2), 2 * (13 * bit - buffer2)};
    const Fraction byJumpWidth{jumpWidth, 20 * bit};
    return Less(byJumpWidth, byPhaseBuffers) ? byJumpWidth : byPhaseBuffers;
}

Fraction QuantisedPhaseTolerance(unsigned quanta, unsigned phase2, const Fraction& sideBySideQuanta) {
    // (PS2 - 1 + trip) / (24 x quanta), with the trip's fraction n / d: ((PS2 - 1) d + n) / (24 quanta d),
    // left unreduced, as Less compares it exactly all the same.
    const std::uint64_t d = sideBySideQuanta.Den, n = sideBySideQuanta.Num;
    return {(std::uint64_t{phase2} - std::min(phase2, 1U)) * d + n, 24 * std::uint64_t{quanta} * d};
}

Fraction ToleranceOfSegments(unsigned quanta, unsigned phase1, unsigned phase2, unsigned jumpWidth,
                             const std::optional<Fraction>& sideBySideQuanta) {
    const Fraction standard = StandardToleranceOfSegments(quanta, phase1, phase2, jumpWidth);
    if (!sideBySideQuanta)
        return standard;
    const Fraction quantised = QuantisedPhaseTolerance(quanta, phase2, *sideBySideQuanta);
    return Less(quantised, standard) ? quantised : standard;
}

int EffectivePhase1(const BitRecord& bit, unsigned roundTripQuanta) {
    const int tseg1 = static_cast<int>(bit.Tseg1), trip = static_cast<int>(roundTripQuanta);
    if (!bit.Prop)
        return tseg1 - std::max(static_cast<int>(IsoMinPropQuanta), trip);
    const int prop = static_cast<int>(*bit.Prop);
    return tseg1 - prop - std::max(0, trip - prop);
}

Fraction ToleranceOfBit(const BitRecord& bit, unsigned roundTripQuanta,
                        const std::optional<Fraction>& sideBySideQuanta) {
    const int phase1 = EffectivePhase1(bit, roundTripQuanta);
    if (phase1 <= 0)
        return {0, 1};
    return ToleranceOfSegments(QuantaOf(bit), static_cast<unsigned>(phase1), bit.Phase2, bit.Sjw,
                               sideBySideQuanta);
}

Fraction StandardToleranceOfBit(const BitRecord& bit, unsigned roundTripQuanta) {
    return ToleranceOfBit(bit, roundTripQuanta, std::nullopt);
}

RateError RateErrorOf(std::uint32_t mck, std::uint64_t nominalBitRate, std::uint64_t cyclesPerBit) {
    const std::uint64_t nominalCycles = nominalBitRate * cyclesPerBit;
    return {static_cast<std::int64_t>(mck) - static_cast<std::int64_t>(nominalCycles), nominalCycles};
}

namespace {

// Products of the fractions above times 10^6 need about 70 bits.
using Wide = WideInteger;

// floor(num / den) and what is left, 0 <= rest < den, for den > 0.
std::pair<Wide, Wide> FloorDivision(Wide num, Wide den) {
    Wide quotient = num / den, rest = num % den;
    if (rest < 0)
        --quotient, rest += den;
    return {quotient, rest};
}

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

bool LeavesHalfTheTolerance(const Fraction& tolerance, const RateError& error) {
    return Wide{2 * error.Distance()} * tolerance.Den <= Wide{tolerance.Num} * error.NominalCycles;
}

bool BeyondTwiceTheTolerance(const Fraction& tolerance, const RateError& error) {
    return BeyondTolerance({2 * tolerance.Num, tolerance.Den}, error, 0);
}

bool BeyondTolerance(const Fraction& tolerance, const RateError& error, std::uint32_t oscillatorPpm) {
    const Wide spent = Wide{error.Distance()} * PartsPerMillion + Wide{oscillatorPpm} * error.NominalCycles;
    return spent * tolerance.Den > Wide{tolerance.Num} * error.NominalCycles * PartsPerMillion;
}

bool Less(const Ratio& a, const Ratio& b) {
    // Each double is within a relative 2^-51 of its ratio: where they are further apart than
    // that, they decide, and the sign is always exact.
    const double x = a.Value(), y = b.Value();
    if (std::abs(x - y) > 1e-12 * std::max(std::abs(x), std::abs(y)))
        return x < y;
    if (a.Num == b.Num && a.Den == b.Den) // alike nodes' margins tie, written alike
        return false;
    // The whole parts first; on a tie the rests, which compare inversely as their reciprocals do.
    // The terms shrink as in Euclid's algorithm, so this ends within about 180 steps.
    const auto [aWhole, aRest] = FloorDivision(a.Num, a.Den);
    const auto [bWhole, bRest] = FloorDivision(b.Num, b.Den);
    if (aWhole != bWhole)
        return aWhole < bWhole;
    if (aRest == 0 || bRest == 0)
        return aRest == 0 && bRest != 0;
    return Less(Ratio{b.Den, bRest}, Ratio{a.Den, aRest});
}
