/*
 * Derives the properties of a bit timing from its quanta counts and the bus it runs on.
 * DescribeRegister sends an AT91 word through DescribeTiming and other registers through
 * BitOfRegister, and both ways end in DescribeBit, which does the work. There the counts come
 * first, then the tolerance, the rate error, the quantum's time and the round trip, since later
 * values are computed from earlier ones. A value whose inputs are unknown stays empty. Delays are
 * held as integers, in ns or tenths of a ns, so that quanta are counted without floating-point
 * rounding.
 */
#include "timing/bittimingproperties.h"

#include "calc/at91limits.h"
#include "timing/ratebudget.h"
#include "timing/roundtrip.h"

#include <limits>
#include <numeric>
#include <utility>

namespace {

// The :: is needed: an unqualified call would find this function, which hides the three-argument
// one outside the namespace.
std::uint64_t RoundTripTenthsNs(std::uint16_t dist, const BusConditions& bus) {
    return ::RoundTripTenthsNs(dist, bus.CableDelayTenthsNsPerM, LoopDelaysNs(bus));
}

// The clock a bit's quantum counts: its own, or for a node given in quanta the nominal rate's
// quanta per second.
std::optional<std::uint64_t> QuantumClockHz(const BitRecord& bit, const BusConditions& bus) {
    if (bit.ClockHz)
        return *bit.ClockHz;
    // At 500000 bit/s a bit of 16 quanta counts 8000000 quanta per second. The rate is widened
    // first so that the product is formed in 64 bits.
    if (bit.Kind == Controller::Fixed && bus.BitRate)
        return std::uint64_t{*bus.BitRate} * QuantaOf(bit);
    return std::nullopt;
}

} // namespace

std::optional<Fraction> SideBySideTripQuanta(const BitRecord& bit, const BusConditions& bus) {
    if (!bus.Drives)
        return std::nullopt;
    const std::optional<std::uint64_t> clock = QuantumClockHz(bit, bus);
    // A trip of 0 means its time is unknown, while an empty result means that the node sends
    // nothing.
    if (!clock)
        return Fraction{0, 1};
    return SideBySideTripQuanta(bus, *clock, bit.CyclesPerQuantum, QuantaOf(bit));
}

std::optional<Fraction> SideBySideTripQuanta(const BusConditions& bus, std::uint64_t quantumClockHz,
                                             std::uint32_t cyclesPerQuantum, unsigned quanta) {
    if (!bus.Drives)
        return std::nullopt;
    // delays x clock / (cycles per quantum x 10^9), with what the clock and 10^9 share taken out,
    // which keeps the denominator within the cycles times 10^9, and the numerator capped below twice
    // the bit's quanta times it; reduced further only where the terms would not fit 64 bits.
    __extension__ using Wide = unsigned __int128;
    const std::uint64_t shared = std::gcd(quantumClockHz, std::uint64_t{1000000000});
    // At 48 MHz, 6 cycles per quantum and delays of 400 ns, the shared factor is 8000000, so den =
    // 6 x 125 = 750 and num = 400 x 6 = 2400: 3.2 quanta of 125 ns.
    Wide den = Wide{cyclesPerQuantum} * (1000000000 / shared),
         num = Wide{SideBySideDelaysNs(bus)} * (quantumClockHz / shared);
    const Wide cap = 2 * quanta, most = std::numeric_limits<std::uint64_t>::max();
    // From here on num < cap * den holds, so once den is at most most / cap both terms fit 64
    // bits. The narrowing casts at the end depend on this.
    if (num >= cap * den)
        return Fraction{static_cast<std::uint64_t>(cap), 1};
    if (den > most / cap) {
        // Euclid's algorithm written out, as std::gcd need not accept the 128-bit type.
        Wide a = num, b = den;
        while (b != 0)
            a = std::exchange(b, a % b);
        num /= a, den /= a;
    }
    // Only for a quantum of some 10^7 cycles and more: the trip rounded down, which only tolerates less.
    while (den > most / cap)
        num >>= 1, den = (den >> 1) + 1;
    return Fraction{static_cast<std::uint64_t>(num), static_cast<std::uint64_t>(den)};
}

// A node of 80 ns is raised to 255 and one of 300 ns keeps its 300. The rest of the bus is copied
// unchanged.
BusConditions AtSlowestTransceivers(const BusConditions& bus) {
    const auto slower = [](std::uint32_t delay) { return std::max(delay, SlowestTransceiverDelayNs); };
    BusConditions slowest = bus;
    slowest.NodeDelayNs = slower(bus.NodeDelayNs);
    // Empty stays empty: the far end is like this node, and no other stands beside it.
    if (bus.FarNodeDelayNs)
        slowest.FarNodeDelayNs = slower(*bus.FarNodeDelayNs);
    if (bus.NearNodeDelayNs)
        slowest.NearNodeDelayNs = slower(*bus.NearNodeDelayNs);
    return slowest;
}

// A delay equal to the slowest transceiver's sets neither flag, and an empty span leaves both
// false.
DelaysAgainstSlowest CompareWithSlowest(std::span<const std::uint32_t> delaysNs) {
    DelaysAgainstSlowest result{false, false};
    for (const std::uint32_t delay : delaysNs) {
        result.SomeShorter = result.SomeShorter || delay < SlowestTransceiverDelayNs;
        result.SomeLonger = result.SomeLonger || delay > SlowestTransceiverDelayNs;
    }
    return result;
}

DelaysAgainstSlowest CompareWithSlowest(const BusConditions& bus) {
    // An empty far or near end is like this node.
    const std::uint32_t delays[] = {bus.NodeDelayNs, bus.FarNodeDelayNs.value_or(bus.NodeDelayNs),
                                    bus.NearNodeDelayNs.value_or(bus.NodeDelayNs)};
    return CompareWithSlowest(delays);
}

// Like RoundTripQuantaOf, this gives the trip whether or not the node drives the bus;
// RoundTripQuantaOn is the one that looks at Drives.
double RoundTripNs(std::uint16_t dist, const BusConditions& bus) {
    return static_cast<double>(RoundTripTenthsNs(dist, bus)) / 10.0;
}

unsigned RoundTripQuantaOf(std::uint16_t dist, const BusConditions& bus, std::uint32_t mck,
                           std::uint32_t cyclesPerQuantum) {
    return QuantaCovering(RoundTripTenthsNs(dist, bus), mck, cyclesPerQuantum);
}

std::optional<unsigned> RoundTripQuantaOn(const BusConditions& bus, std::uint32_t clockHz,
                                          std::uint32_t cyclesPerQuantum) {
    if (!bus.Dist)
        return std::nullopt;
    return bus.Drives ? RoundTripQuantaOf(*bus.Dist, bus, clockHz, cyclesPerQuantum) : 0;
}

std::uint64_t LongestBusWithin(std::uint64_t quanta, const BusConditions& bus, std::uint32_t mck,
                               std::uint32_t cyclesPerQuantum) {
    return LongestBusWithinQuanta(quanta, mck, cyclesPerQuantum, bus.CableDelayTenthsNsPerM,
                                  LoopDelaysNs(bus));
}

BitTimingProperties DescribeBit(const BitRecord& bit, const BusConditions& bus) {
    // Value-initialised, so every optional not assigned below stays empty and Fields stays all 0.
    BitTimingProperties p{};
    p.Bus = bus;
    p.Bit = bit;
    p.PropQuanta = bit.Prop.value_or(0);
    // TSEG1 of 13 with a PROP of 5 leaves 8; without a PROP field only the least PROP is taken
    // off, though PropQuanta then reads 0. The result is unsigned, so TSEG1 must not be smaller
    // than what is subtracted.
    p.Phase1Quanta = bit.Tseg1 - bit.Prop.value_or(IsoMinPropQuanta);
    p.Phase2Quanta = bit.Phase2;
    p.SjwQuanta = bit.Sjw;
    p.Quanta = QuantaOf(bit);
    // The cast comes before the division, which would otherwise be one of integers. With one
    // synchronisation quantum, TSEG1 of 13 in 16 quanta gives 14 / 16 = 0.875.
    p.SamplePoint = static_cast<double>(At91Limits.SyncQuanta + bit.Tseg1) / p.Quanta;
    const std::optional<Fraction> sideBySide = SideBySideTripQuanta(bit, bus);
    // The 0 stands for no round trip taken out of phase segment 1. The tolerances on the bus
    // further down pass the real count instead, with the same side-by-side trip.
    p.Tolerance = ToleranceOfBit(bit, 0, sideBySide);
    p.StandardTolerance = StandardToleranceOfBit(bit, 0);

    const std::uint64_t cyclesPerBit = std::uint64_t{bit.CyclesPerQuantum} * p.Quanta;
    // The record's own clock takes precedence. A Fixed bit without one brings its error in ppm, so
    // 1500 becomes 1500 / 1000000.
    if (bit.ClockHz && bus.BitRate)
        p.Error = RateErrorOf(*bit.ClockHz, *bus.BitRate, cyclesPerBit);
    else if (bit.Kind == Controller::Fixed && bus.BitRate)
        p.Error = RateError{bit.RateErrorPpm, 1000000};
    if (p.Error) {
        p.BitRateError = p.Error->Value();
        p.OscillatorBudgetPpm = OscillatorBudgetPpm(p.Tolerance, *p.Error);
    }
    if (bit.ClockHz)
        p.BitRate = static_cast<double>(*bit.ClockHz) / static_cast<double>(cyclesPerBit);

    // For a Fixed bit this is derived from the nominal rate, so the quantum gets a duration
    // although BitRate above stays empty.
    const std::optional<std::uint64_t> clock = QuantumClockHz(bit, bus);
    if (clock) {
        const double quantumNs = QuantumNs(bit.CyclesPerQuantum, *clock);
        p.QuantumNs = quantumNs;
        if (bit.Prop)
            p.PropSegmentNs = p.PropQuanta * quantumNs;
        // The longest bus needs a PROP field as well as a clock: with a single TSEG1 field
        // PropSegmentNs is empty, and so is this.
        if (p.PropSegmentNs && bus.Drives)
            p.MaxDistM = LongestBusCovered(*p.PropSegmentNs, bus.CableDelayTenthsNsPerM, LoopDelaysNs(bus));
    }
    // The trip in ns needs only the length; what is counted in quanta needs the clock too.
    if (bus.Dist) {
        const std::uint64_t tripTenths = bus.Drives ? RoundTripTenthsNs(*bus.Dist, bus) : 0;
        p.RoundTripNs = static_cast<double>(tripTenths) / 10.0;
        if (clock) {
            // Counts from the integer tenths, not from the double just stored, so a trip of
            // exactly 5 quanta cannot be rounded up to 6. It must come before the lines below,
            // which read it.
            p.RoundTripQuanta = QuantaCovering(tripTenths, *clock, bit.CyclesPerQuantum);
            p.EffectivePhase1Quanta = EffectivePhase1(bit, *p.RoundTripQuanta);
            p.ToleranceOnBus = ToleranceOfBit(bit, *p.RoundTripQuanta, sideBySide);
            p.StandardToleranceOnBus = StandardToleranceOfBit(bit, *p.RoundTripQuanta);
            if (p.Error)
                p.OscillatorBudgetOnBusPpm = OscillatorBudgetPpm(*p.ToleranceOnBus, *p.Error);
        }
    }
    return p;
}

BitTimingProperties DescribeTiming(std::uint32_t word, const BusConditions& bus) {
    BitTimingProperties p = DescribeBit(BitOfCanBr(word, bus.Mck), bus);
    // Set after DescribeBit, which returns a fresh record with Fields zeroed.
    p.Fields = UnpackCanBr(word);
    return p;
}

BitTimingProperties DescribeRegister(const ControllerDescriptor& controller, const RegisterWords& words,
                                     std::uint32_t clockHz, BusConditions bus) {
    // The AT91 path takes its clock from the bus, hence the by-value parameter, whose Mck can be
    // replaced without touching the caller's. For the others the clock goes into the bit record
    // and bus.Mck stays as given.
    if (controller.Kind == Controller::At91) {
        bus.Mck = clockHz;
        return DescribeTiming(words[0], bus);
    }
    return DescribeBit(BitOfRegister(controller, words, clockHz), bus);
}
