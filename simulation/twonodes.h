// The bit timing logic of two nodes of one configuration, run over the worst frames: each node
// counts its own quanta from its own clock, synchronises as ISO 11898-1 sets it for classical CAN
// and samples once a bit, and every sample is measured against the bit it samples as that bit
// reaches the node. The closed-form conditions the rules judge by are sufficient; this checks
// them against the logic itself.
#pragma once

#include "calc/bitrecord.h"
#include "simulation/frames.h"
#include "timing/bittimingproperties.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One run: which node transmits, each node's oscillator off its nominal clock, in ppm.
struct SimulationRun {
    FrameKind Frame;
    std::size_t Transmitter; // 0 (A) or 1 (B); the other receives
    std::array<std::int32_t, 2> OscillatorPpm;
};

// A sample as the node took it: of its own bit count, against the bit as it reached the node.
struct SimulatedSample {
    SimulationRun Run;
    std::size_t Node; // who sampled
    std::size_t Bit;
    bool Dominant, Expected;
    double MarginNs;     // to the nearer edge of the bit sampled; negative: outside it
    double MarginQuanta; // the same in quanta of the node that sampled

    bool Wrong() const { return Dominant != Expected; }
};

struct SimulationResult {
    std::optional<SimulatedSample> Smallest; // the least margin of every run
    std::vector<SimulatedSample> Wrong;      // the first wrong sample of each run that has one
    std::size_t Runs = 0, Samples = 0;
};

// Two nodes of `bit` (with its clock) on `bus`: each in turn transmitter of every frame, each
// oscillator at +/- the bus's deviation where it is stated, else exact. A node's loop delay is half
// on its transmit path and half on its receive path; the cable's delay lies between the two.
// Throws std::range_error where the clocks and delays share no time unit it can count in.
SimulationResult SimulateTwoNodes(const BitRecord& bit, const BusConditions& bus);
