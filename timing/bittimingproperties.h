// What an engineer weighs in a bit timing, derived from the register fields and the bus.
#pragma once

#include "calc/busmodel.h"
#include "calc/canbrregister.h"

#include <cstdint>
#include <optional>

// The loop delay per node of the calculation's bus model, in ns; the checks judge the very round
// trip the calculation computes with it.
constexpr std::uint32_t DefaultNodeDelayNs = static_cast<std::uint32_t>(NodeLoopDelay * 1e9 + 0.5);
static_assert(DefaultNodeDelayNs / 1e9 == NodeLoopDelay);

// What is known of the bus a configuration runs on. A decoded word comes without a nominal bit
// rate or a bus length, and perhaps without a clock; the properties that need one are then empty.
struct BusConditions {
    std::optional<std::uint32_t> Mck;  // main clock, Hz
    std::optional<std::uint16_t> Baud; // nominal bit rate, kbit/s
    std::optional<std::uint16_t> Dist; // bus length, m
    std::uint32_t NodeDelayNs = DefaultNodeDelayNs;
};

struct BitTimingProperties {
    BusConditions Bus; // what the properties below were computed for
    CanBrFields Fields;
    std::uint32_t ReservedBits; // set bits of the word that no field uses

    // Of the fields alone, in quanta: the register holds each count less one.
    unsigned Quanta; // per bit: synchronisation + propagation + phase 1 + phase 2
    unsigned PropQuanta, Phase1Quanta, Phase2Quanta, SjwQuanta;
    double SamplePoint; // fraction of the bit at the end of phase segment 1
    double Tolerance;   // largest oscillator deviation the timing survives, as a fraction

    // At the clock.
    std::optional<double> QuantumNs;     // (Brp + 1) / Mck
    std::optional<double> BitRate;       // Mck / ((Brp + 1) x quanta), bit/s
    std::optional<double> PropSegmentNs; // PropQuanta x the quantum
    // The longest bus, in whole metres, whose round trip the propagation segment covers;
    // negative when it does not cover even the nodes' own delay.
    std::optional<std::int64_t> MaxDistM;

    // At the clock against the nominal bit rate: (real - nominal) / nominal, from the integers.
    std::optional<double> BitRateError;

    // On a bus of known length: 2 x (5.5 ns/m x length + node delay).
    std::optional<double> RoundTripNs;
};

// The round trip on `dist` metres with `nodeDelayNs` per node, in ns.
double RoundTripNs(std::uint16_t dist, std::uint32_t nodeDelayNs);

// Whether a propagation segment of `segmentNs` covers the round trip on `dist` metres.
bool CoversRoundTrip(double segmentNs, std::uint16_t dist, std::uint32_t nodeDelayNs);

// `word` is the whole register word, reserved bits included.
BitTimingProperties DescribeTiming(std::uint32_t word, const BusConditions& bus);
