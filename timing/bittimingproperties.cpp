#include "timing/bittimingproperties.h"

#include "calc/at91limits.h"
#include "timing/ratebudget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// In tenths of a ns, exactly: the delays are whole tenths.
std::uint64_t RoundTripTenthsNs(std::uint64_t distM, const BusConditions& bus) {
    return 2 * (distM * bus.CableDelayTenthsNsPerM + std::uint64_t{10} * bus.NodeDelayNs);
}

// The largest whole length the segment covers, found from the closed form and then settled
// against the comparison itself, so that the answer never disagrees with the check.
std::int64_t LongestCoveredBus(double segmentNs, const BusConditions& bus) {
    auto covers = [&](std::int64_t distM) {
        return distM >= 0 &&
               segmentNs >=
                   static_cast<double>(RoundTripTenthsNs(static_cast<std::uint64_t>(distM), bus)) / 10.0;
    };
    if (bus.CableDelayTenthsNsPerM == 0)
        return covers(0) ? std::numeric_limits<std::uint16_t>::max() : -1;
    const double estimate = (segmentNs / 2 - bus.NodeDelayNs) / (bus.CableDelayTenthsNsPerM / 10.0);
    auto longest = static_cast<std::int64_t>(std::floor(std::clamp(estimate, -1.0, 1e9)));
    // No bus is longer than the longest length the tool takes.
    constexpr std::int64_t Longest = std::numeric_limits<std::uint16_t>::max();
    longest = std::min(longest, Longest);
    while (longest < Longest && covers(longest + 1))
        ++longest;
    while (longest >= 0 && !covers(longest))
        --longest;
    return longest;
}

} // namespace

double RoundTripNs(std::uint16_t dist, const BusConditions& bus) {
    return static_cast<double>(RoundTripTenthsNs(dist, bus)) / 10.0;
}

unsigned RoundTripQuantaOf(std::uint16_t dist, const BusConditions& bus, std::uint32_t mck,
                           std::uint32_t cyclesPerQuantum) {
    // round trip / tq = tenths x 10^-10 s x mck / cycles: below 2^64 for every length and clock.
    const std::uint64_t numerator = RoundTripTenthsNs(dist, bus) * mck;
    const std::uint64_t denominator = std::uint64_t{cyclesPerQuantum} * 10000000000ULL;
    return static_cast<unsigned>((numerator + denominator - 1) / denominator);
}

BitTimingProperties DescribeTiming(std::uint32_t word, const BusConditions& bus) {
    BitTimingProperties p{};
    p.Bus = bus;
    p.Fields = UnpackCanBr(word);
    p.ReservedBits = word & CanBrReservedBits;
    p.PropQuanta = p.Fields.Prop + 1U;
    p.Phase1Quanta = p.Fields.Phase1 + 1U;
    p.Phase2Quanta = p.Fields.Phase2 + 1U;
    p.SjwQuanta = p.Fields.Sjw + 1U;
    p.Quanta = QuantaOf(p.Fields);
    p.SamplePoint = static_cast<double>(QuantaBeforeSample(p.Fields)) / p.Quanta;
    const Fraction tolerance = ToleranceOf(p.Fields);
    p.Tolerance = tolerance.Value();

    const std::uint64_t cyclesPerBit = std::uint64_t{p.Fields.Brp + 1U} * p.Quanta;
    if (bus.Mck) {
        const double quantumNs = (p.Fields.Brp + 1.0) * 1e9 / *bus.Mck;
        p.QuantumNs = quantumNs;
        p.BitRate = static_cast<double>(*bus.Mck) / static_cast<double>(cyclesPerBit);
        p.PropSegmentNs = p.PropQuanta * quantumNs;
        p.MaxDistM = LongestCoveredBus(*p.PropSegmentNs, bus);
        if (bus.BitRate) {
            const RateError error = RateErrorOf(*bus.Mck, *bus.BitRate, cyclesPerBit);
            p.BitRateError = error.Value();
            p.OscillatorBudgetPpm = OscillatorBudgetPpm(tolerance, error);
        }
    }
    if (bus.Dist)
        p.RoundTripNs = RoundTripNs(*bus.Dist, bus);
    if (bus.Mck && bus.Dist) {
        p.RoundTripQuanta = RoundTripQuantaOf(*bus.Dist, bus, *bus.Mck, p.Fields.Brp + 1U);
        p.EffectivePhase1Quanta = EffectivePhase1Quanta(p.Fields, *p.RoundTripQuanta);
        const Fraction onBus = ToleranceOnBus(p.Fields, *p.RoundTripQuanta);
        p.ToleranceOnBus = onBus.Value();
        if (bus.BitRate)
            p.OscillatorBudgetOnBusPpm =
                OscillatorBudgetPpm(onBus, RateErrorOf(*bus.Mck, *bus.BitRate, cyclesPerBit));
    }
    return p;
}
