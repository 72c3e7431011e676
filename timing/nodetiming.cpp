#include "timing/nodetiming.h"

#include "calc/at91limits.h"
#include "timing/roundtrip.h"

#include <algorithm>

NodeTiming BitOfFields(const CanBrFields& fields, std::uint32_t mck, std::uint32_t nominalBitRate) {
    const unsigned quanta = QuantaOf(fields), cyclesPerQuantum = fields.Brp + 1U;
    return {quanta,
            (fields.Prop + 1U) + (fields.Phase1 + 1U),
            fields.Prop + 1U,
            fields.Phase2 + 1U,
            fields.Sjw + 1U,
            RateErrorOf(mck, nominalBitRate, std::uint64_t{cyclesPerQuantum} * quanta),
            mck,
            cyclesPerQuantum};
}

NodeTiming BitOfSegments(unsigned tseg1, std::optional<unsigned> prop, unsigned phase2, unsigned sjw,
                         std::int32_t rateErrorPpm, std::uint32_t nominalBitRate) {
    const unsigned quanta = At91Limits.SyncQuanta + tseg1 + phase2;
    return {quanta, tseg1, prop, phase2, sjw, {rateErrorPpm, 1000000}, std::uint64_t{nominalBitRate} * quanta,
            1};
}

NodeTiming BitOfRegister(unsigned tseg1, unsigned phase2, unsigned sjw, std::uint32_t clockHz,
                         std::uint32_t cyclesPerQuantum, std::uint32_t nominalBitRate) {
    const unsigned quanta = At91Limits.SyncQuanta + tseg1 + phase2;
    return {quanta,       tseg1,
            std::nullopt, phase2,
            sjw,          RateErrorOf(clockHz, nominalBitRate, std::uint64_t{cyclesPerQuantum} * quanta),
            clockHz,      cyclesPerQuantum};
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
