#include "timing/nodetiming.h"

#include "calc/at91limits.h"
#include "timing/roundtrip.h"

#include <algorithm>

NodeTiming TimingOf(const BitRecord& bit, std::uint32_t nominalBitRate) {
    const unsigned quanta = QuantaOf(bit);
    if (!bit.ClockHz)
        return {quanta,
                bit.Tseg1,
                bit.Prop,
                bit.Phase2,
                bit.Sjw,
                {bit.RateErrorPpm, 1000000},
                std::uint64_t{nominalBitRate} * quanta,
                1};
    return {
        quanta,       bit.Tseg1,
        bit.Prop,     bit.Phase2,
        bit.Sjw,      RateErrorOf(*bit.ClockHz, nominalBitRate, std::uint64_t{bit.CyclesPerQuantum} * quanta),
        *bit.ClockHz, bit.CyclesPerQuantum};
}

unsigned RoundTripQuanta(const NodeTiming& bit, std::uint64_t tripTenthsNs) {
    return QuantaCovering(tripTenthsNs, bit.ClockHz, bit.CyclesPerQuantum);
}

int EffectivePhase1(const NodeTiming& bit, unsigned roundTripQuanta) {
    const int tseg1 = static_cast<int>(bit.Tseg1), trip = static_cast<int>(roundTripQuanta);
    if (!bit.Prop)
        return tseg1 - trip;
    const int prop = static_cast<int>(*bit.Prop);
    return tseg1 - prop - std::max(0, trip - prop);
}

Fraction ToleranceOfBit(const NodeTiming& bit, unsigned roundTripQuanta) {
    const int phase1 = EffectivePhase1(bit, roundTripQuanta);
    if (phase1 <= 0)
        return {0, 1};
    return ToleranceOfSegments(bit.Quanta, static_cast<unsigned>(phase1), bit.Phase2, bit.Sjw);
}

std::optional<double> PropSegmentNs(const NodeTiming& bit) {
    if (!bit.Prop)
        return std::nullopt;
    return *bit.Prop * static_cast<double>(bit.CyclesPerQuantum) * 1e9 / static_cast<double>(bit.ClockHz);
}

double SamplePointOf(const NodeTiming& bit) {
    return static_cast<double>(At91Limits.SyncQuanta + bit.Tseg1) / bit.Quanta;
}
