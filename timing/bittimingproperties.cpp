#include "timing/bittimingproperties.h"

#include "calc/at91limits.h"
#include "timing/ratebudget.h"

#include <algorithm>
#include <cmath>

namespace {

double RoundTripNsAt(double distM, std::uint32_t nodeDelayNs) {
    return BusRoundTripSeconds(distM, nodeDelayNs / 1e9) * 1e9;
}

// The largest whole length the segment covers, found from the closed form and then settled
// against the comparison itself, so that the answer never disagrees with the check.
std::int64_t LongestCoveredBus(double segmentNs, std::uint32_t nodeDelayNs) {
    auto covers = [&](std::int64_t distM) {
        return distM >= 0 && segmentNs >= RoundTripNsAt(static_cast<double>(distM), nodeDelayNs);
    };
    const double estimate = (segmentNs / 2 - nodeDelayNs) / (CableDelayPerMetre * 1e9);
    auto longest = static_cast<std::int64_t>(std::floor(std::max(estimate, -1.0)));
    while (covers(longest + 1))
        ++longest;
    while (longest >= 0 && !covers(longest))
        --longest;
    return longest;
}

} // namespace

double RoundTripNs(std::uint16_t dist, std::uint32_t nodeDelayNs) { return RoundTripNsAt(dist, nodeDelayNs); }

bool CoversRoundTrip(double segmentNs, std::uint16_t dist, std::uint32_t nodeDelayNs) {
    return segmentNs >= RoundTripNs(dist, nodeDelayNs);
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
    p.Tolerance = OscillatorTolerance(p.Fields);

    const std::uint64_t cyclesPerBit = std::uint64_t{p.Fields.Brp + 1U} * p.Quanta;
    if (bus.Mck) {
        const double quantumNs = (p.Fields.Brp + 1.0) * 1e9 / *bus.Mck;
        p.QuantumNs = quantumNs;
        p.BitRate = static_cast<double>(*bus.Mck) / static_cast<double>(cyclesPerBit);
        p.PropSegmentNs = p.PropQuanta * quantumNs;
        p.MaxDistM = LongestCoveredBus(*p.PropSegmentNs, bus.NodeDelayNs);
        if (bus.Baud)
            p.BitRateError = RateErrorOf(*bus.Mck, std::uint64_t{*bus.Baud} * 1000, cyclesPerBit).Value();
    }
    if (bus.Dist)
        p.RoundTripNs = RoundTripNs(*bus.Dist, bus.NodeDelayNs);
    return p;
}
