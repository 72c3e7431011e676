// What an engineer weighs in a bit timing, derived from the register fields, the bus and the node.
#pragma once

#include "calc/bitrecord.h"
#include "calc/busmodel.h"
#include "calc/canbrregister.h"
#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>
#include <span>

// The delays of the calculation's bus model, which the checks assume unless told otherwise: the
// loop delay of one node (transmitter plus receiver) in ns, and the cable's delay in tenths of a
// ns per metre. With them the checks judge the very round trip the calculation computes.
constexpr std::uint32_t DefaultNodeDelayNs = static_cast<std::uint32_t>(NodeLoopDelay * 1e9 + 0.5);
constexpr std::uint32_t DefaultCableDelayTenthsNsPerM =
    static_cast<std::uint32_t>(CableDelayPerMetre * 1e10 + 0.5);
static_assert(DefaultNodeDelayNs / 1e9 == NodeLoopDelay &&
              DefaultCableDelayTenthsNsPerM / 1e10 == CableDelayPerMetre);

// What is known of the bus a configuration runs on and of its node. A decoded word comes without a
// nominal bit rate or a bus length, and perhaps without a clock; the properties that need one are
// then empty.
struct BusConditions {
    std::optional<std::uint32_t> Mck{};     // main clock, Hz
    std::optional<std::uint32_t> BitRate{}; // nominal bit rate, bit/s
    std::optional<std::uint16_t> Dist{};    // bus length, m
    std::uint32_t NodeDelayNs = DefaultNodeDelayNs;
    std::uint32_t CableDelayTenthsNsPerM = DefaultCableDelayTenthsNsPerM;
    std::optional<std::uint32_t> OscillatorPpm{}; // the node's crystal: tolerance, temperature, ageing
    // The loop delay of the node at the cable's far end, where it is not one like this node.
    std::optional<std::uint32_t> FarNodeDelayNs{};
    // The loop delay of the fastest other node, which may stand beside this one.
    std::optional<std::uint32_t> NearNodeDelayNs{};
    // false: a receiver only, such as a bxCAN in silent mode, which sends nothing and so waits for
    // no round trip of its own (ST RM0008).
    bool Drives = true;
};

// ISO 11898-2 transceivers take up to this loop delay: the figure beside every "works up to" that
// the default delays, the AT91 datasheet's example, may flatter.
constexpr std::uint32_t SlowestTransceiverDelayNs = 255;

// The same bus with every node's loop delay, its own, the far end's and the near one's, the larger
// of its own and that: the pessimistic figure never flatters a node slower than the standard's.
BusConditions AtSlowestTransceivers(const BusConditions& bus);

// Which loop delays of the bus are shorter and which longer than the slowest transceiver's.
struct DelaysAgainstSlowest {
    bool SomeShorter, SomeLonger;
};
DelaysAgainstSlowest CompareWithSlowest(std::span<const std::uint32_t> delaysNs);
DelaysAgainstSlowest CompareWithSlowest(const BusConditions& bus);

// The loop delays of the round trip: this node's and the far end's.
constexpr std::uint32_t LoopDelaysNs(const BusConditions& bus) {
    return bus.NodeDelayNs + bus.FarNodeDelayNs.value_or(bus.NodeDelayNs);
}

// The shortest round trip of this node with another, the two side by side: their loop delays.
constexpr std::uint64_t SideBySideDelaysNs(const BusConditions& bus) {
    return std::uint64_t{bus.NodeDelayNs} + bus.NearNodeDelayNs.value_or(bus.NodeDelayNs);
}

// What a bit means, whatever controller sets it; each value is worked out here alone. A bit with
// a clock has its quantum from it; a node given in quanta has none, and its quantum is taken at
// the nominal rate with its own bit-rate error, which is too small to change what the round trip
// takes.
struct BitTimingProperties {
    BusConditions Bus;  // what the properties below were computed for
    CanBrFields Fields; // of an AT91 word; all 0 for another controller's bit
    BitRecord Bit;      // the counts, as the register sets them, and the set bits no field uses

    // Of the counts alone, in quanta.
    unsigned Quanta; // per bit: synchronisation + TSEG1 + phase segment 2
    // Where the register splits TSEG1; with one TSEG1 field, PropQuanta is 0 and Phase1Quanta all
    // of it but the one quantum PROP takes at least (ISO 11898-1).
    unsigned PropQuanta, Phase1Quanta, Phase2Quanta, SjwQuanta;
    double SamplePoint; // fraction of the bit at the end of phase segment 1
    // The largest oscillator deviation of one node the timing survives, beside a node like it; and
    // the same by the standard's two conditions alone, which may allow more.
    Fraction Tolerance, StandardTolerance;

    // With a quantum: from the clock, or for a node given in quanta at the nominal rate.
    std::optional<double> QuantumNs;     // cycles per quantum / clock
    std::optional<double> BitRate;       // of a clock: clock / (cycles per quantum x quanta), bit/s
    std::optional<double> PropSegmentNs; // PropQuanta x the quantum, where the register has a PROP
    // The longest bus, in whole metres, whose round trip the propagation segment covers at the
    // bus's delays; negative when it does not cover even the nodes' own delay. Empty for a node
    // that never drives the bus.
    std::optional<std::int64_t> MaxDistM;

    // Against the nominal bit rate: of a clock from the integers, exactly; of a node given in
    // quanta its own error.
    std::optional<RateError> Error;     // (real - nominal) / nominal
    std::optional<double> BitRateError; // its value
    // What the bit-rate error leaves of the tolerance for the oscillator, in whole ppm (rounded
    // down); negative when the error alone is beyond the tolerance.
    std::optional<std::int64_t> OscillatorBudgetPpm;

    // On a bus of known length: 2 x (cable delay x length) + the loop delays, exact to the tenth
    // of a ns; 0 for a node that never drives the bus.
    std::optional<double> RoundTripNs;

    // With a quantum on a bus of known length: the quanta the round trip takes, ceil(round trip /
    // tq) exactly; phase segment 1 less what of them PROP does not cover; the tolerance with that
    // phase segment 1, 0 when none is left; and what the bit-rate error leaves of it.
    std::optional<unsigned> RoundTripQuanta;
    std::optional<int> EffectivePhase1Quanta;
    std::optional<Fraction> ToleranceOnBus, StandardToleranceOnBus;
    std::optional<std::int64_t> OscillatorBudgetOnBusPpm; // with a nominal rate too
};

// The round trip of the node with the nearest other, side by side, in its quanta, exactly, as the
// quantised phase condition counts on it (ToleranceOfSegments); none for a node that never drives
// the bus, 0 where the quantum has no time. Past two bits' quanta the condition no longer binds,
// and the figure stops there.
std::optional<Fraction> SideBySideTripQuanta(const BitRecord& bit, const BusConditions& bus);
// The same for a bit of `quanta` quanta of `cyclesPerQuantum` cycles of `quantumClockHz`.
std::optional<Fraction> SideBySideTripQuanta(const BusConditions& bus, std::uint64_t quantumClockHz,
                                             std::uint32_t cyclesPerQuantum, unsigned quanta);

// The round trip on `dist` metres at the bus's delays, in ns.
double RoundTripNs(std::uint16_t dist, const BusConditions& bus);

// ceil(round trip on `dist` metres / quantum of `cyclesPerQuantum` cycles at `mck`), exactly.
unsigned RoundTripQuantaOf(std::uint16_t dist, const BusConditions& bus, std::uint32_t mck,
                           std::uint32_t cyclesPerQuantum);
// The quanta the node's own round trip takes on the bus's length, as the properties count it: none
// for a node that only listens; empty without a length.
std::optional<unsigned> RoundTripQuantaOn(const BusConditions& bus, std::uint32_t clockHz,
                                          std::uint32_t cyclesPerQuantum);
// Its inverse: the longest bus whose round trip takes no more than `quanta` such quanta, exactly.
std::uint64_t LongestBusWithin(std::uint64_t quanta, const BusConditions& bus, std::uint32_t mck,
                               std::uint32_t cyclesPerQuantum);

// A bit's properties on the bus; its clock is the record's own, whatever `bus.Mck` says.
BitTimingProperties DescribeBit(const BitRecord& bit, const BusConditions& bus);

// An AT91 word's at the bus's main clock. `word` is the whole register word, reserved bits
// included.
BitTimingProperties DescribeTiming(std::uint32_t word, const BusConditions& bus);

// A controller's register words at `clockHz`, the clock its prescaler divides: for the AT91 its
// main clock, as DescribeTiming reads it.
BitTimingProperties DescribeRegister(const ControllerDescriptor& controller, const RegisterWords& words,
                                     std::uint32_t clockHz, BusConditions bus);
