#include "timing/bittimingproperties.h"

#include "calc/at91limits.h"
#include "timing/ratebudget.h"
#include "timing/roundtrip.h"

namespace {

std::uint64_t RoundTripTenthsNs(std::uint16_t dist, const BusConditions& bus) {
    return ::RoundTripTenthsNs(dist, bus.CableDelayTenthsNsPerM, LoopDelaysNs(bus));
}

} // namespace

double RoundTripNs(std::uint16_t dist, const BusConditions& bus) {
    return static_cast<double>(RoundTripTenthsNs(dist, bus)) / 10.0;
}

unsigned RoundTripQuantaOf(std::uint16_t dist, const BusConditions& bus, std::uint32_t mck,
                           std::uint32_t cyclesPerQuantum) {
    return QuantaCovering(RoundTripTenthsNs(dist, bus), mck, cyclesPerQuantum);
}

std::uint64_t LongestBusWithin(std::uint64_t quanta, const BusConditions& bus, std::uint32_t mck,
                               std::uint32_t cyclesPerQuantum) {
    return LongestBusWithinQuanta(quanta, mck, cyclesPerQuantum, bus.CableDelayTenthsNsPerM,
                                  LoopDelaysNs(bus));
}

BitTimingProperties DescribeTiming(std::uint32_t word, const BusConditions& bus) {
    BitTimingProperties p{};
    p.Bus = bus;
    p.Fields = UnpackCanBr(word);
    p.Bit = BitOfCanBr(word, bus.Mck);
    p.PropQuanta = *p.Bit.Prop;
    p.Phase1Quanta = p.Bit.Tseg1 - *p.Bit.Prop;
    p.Phase2Quanta = p.Bit.Phase2;
    p.SjwQuanta = p.Bit.Sjw;
    p.Quanta = QuantaOf(p.Bit);
    p.SamplePoint = static_cast<double>(At91Limits.SyncQuanta + p.Bit.Tseg1) / p.Quanta;
    const Fraction tolerance = ToleranceOfBit(p.Bit);
    p.Tolerance = tolerance.Value();

    const std::uint32_t cyclesPerQuantum = p.Bit.CyclesPerQuantum;
    const std::uint64_t cyclesPerBit = std::uint64_t{cyclesPerQuantum} * p.Quanta;
    if (bus.Mck) {
        const double quantumNs = QuantumNs(cyclesPerQuantum, *bus.Mck);
        p.QuantumNs = quantumNs;
        p.BitRate = static_cast<double>(*bus.Mck) / static_cast<double>(cyclesPerBit);
        p.PropSegmentNs = p.PropQuanta * quantumNs;
        p.MaxDistM = LongestBusCovered(*p.PropSegmentNs, bus.CableDelayTenthsNsPerM, LoopDelaysNs(bus));
        if (bus.BitRate) {
            const RateError error = RateErrorOf(*bus.Mck, *bus.BitRate, cyclesPerBit);
            p.BitRateError = error.Value();
            p.OscillatorBudgetPpm = OscillatorBudgetPpm(tolerance, error);
        }
    }
    if (bus.Dist)
        p.RoundTripNs = RoundTripNs(*bus.Dist, bus);
    if (bus.Mck && bus.Dist) {
        p.RoundTripQuanta = RoundTripQuantaOf(*bus.Dist, bus, *bus.Mck, cyclesPerQuantum);
        p.EffectivePhase1Quanta = EffectivePhase1(p.Bit, *p.RoundTripQuanta);
        const Fraction onBus = ToleranceOfBit(p.Bit, *p.RoundTripQuanta);
        p.ToleranceOnBus = onBus.Value();
        if (bus.BitRate)
            p.OscillatorBudgetOnBusPpm =
                OscillatorBudgetPpm(onBus, RateErrorOf(*bus.Mck, *bus.BitRate, cyclesPerBit));
    }
    return p;
}
