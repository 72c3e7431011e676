// What an engineer weighs in a bit timing, derived from the register fields, the bus and the node.
#pragma once

#include "calc/bitrecord.h"
#include "calc/busmodel.h"
#include "calc/canbrregister.h"

#include <cstdint>
#include <optional>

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
};

// The loop delays of the round trip: this node's and the far end's.
constexpr std::uint32_t LoopDelaysNs(const BusConditions& bus) {
    return bus.NodeDelayNs + bus.FarNodeDelayNs.value_or(bus.NodeDelayNs);
}

struct BitTimingProperties {
    BusConditions Bus; // what the properties below were computed for
    CanBrFields Fields;
    BitRecord Bit; // the counts the fields mean, and the set bits of the word that no field uses

    // Of the fields alone, in quanta.
    unsigned Quanta; // per bit: synchronisation + propagation + phase 1 + phase 2
    unsigned PropQuanta, Phase1Quanta, Phase2Quanta, SjwQuanta;
    double SamplePoint; // fraction of the bit at the end of phase segment 1
    double Tolerance;   // largest oscillator deviation of one node the timing survives, a fraction

    // At the clock.
    std::optional<double> QuantumNs;     // cycles per quantum / Mck
    std::optional<double> BitRate;       // Mck / (cycles per quantum x quanta), bit/s
    std::optional<double> PropSegmentNs; // PropQuanta x the quantum
    // The longest bus, in whole metres, whose round trip the propagation segment covers at the
    // bus's delays; negative when it does not cover even the nodes' own delay.
    std::optional<std::int64_t> MaxDistM;

    // At the clock against the nominal bit rate, from the integers.
    std::optional<double> BitRateError; // (real - nominal) / nominal
    // What the bit-rate error leaves of the tolerance for the oscillator, in whole ppm (rounded
    // down); negative when the error alone is beyond the tolerance.
    std::optional<std::int64_t> OscillatorBudgetPpm;

    // On a bus of known length: 2 x (cable delay x length + node delay), exact to the tenth of a ns.
    std::optional<double> RoundTripNs;

    // At the clock on a bus of known length: the quanta the round trip takes, ceil(round trip /
    // tq) exactly; phase segment 1 less what of them PROPAG does not cover; the tolerance with that
    // phase segment 1, 0 when none is left; and what the bit-rate error leaves of it.
    std::optional<unsigned> RoundTripQuanta;
    std::optional<int> EffectivePhase1Quanta;
    std::optional<double> ToleranceOnBus;
    std::optional<std::int64_t> OscillatorBudgetOnBusPpm; // with a nominal rate too
};

// The round trip on `dist` metres at the bus's delays, in ns.
double RoundTripNs(std::uint16_t dist, const BusConditions& bus);

// ceil(round trip on `dist` metres / quantum of `cyclesPerQuantum` cycles at `mck`), exactly.
unsigned RoundTripQuantaOf(std::uint16_t dist, const BusConditions& bus, std::uint32_t mck,
                           std::uint32_t cyclesPerQuantum);
// Its inverse: the longest bus whose round trip takes no more than `quanta` such quanta, exactly.
std::uint64_t LongestBusWithin(std::uint64_t quanta, const BusConditions& bus, std::uint32_t mck,
                               std::uint32_t cyclesPerQuantum);

// `word` is the whole register word, reserved bits included.
BitTimingProperties DescribeTiming(std::uint32_t word, const BusConditions& bus);
