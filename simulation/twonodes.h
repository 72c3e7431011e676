// The bit timing logic of two nodes of one configuration, run over the worst frames: each node
// counts its own quanta from its own clock, synchronises as ISO 11898-1 sets it for classical CAN
// and samples once a bit, and every sample is measured against the bit it samples as that bit
// reaches the node. The closed-form conditions the rules judge by are sufficient; this checks
// them against the logic itself.
#pragma once

#include "calc/bitrecord.h"
#include "simulation/frames.h"
#include "simulation/runtrace.h"
#include "timing/bittimingproperties.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One run: which node transmits, each node's oscillator off its nominal clock, in ppm, and the
// phase of the other node's clock against the transmitter's.
struct SimulationRun {
    FrameKind Frame;
    std::size_t Transmitter; // 0 (A) or 1 (B); the other receives
    std::array<std::int32_t, 2> OscillatorPpm;
    // The other node's clock cycles begin ClockPhase / ClockPhases of a cycle after the transmitter's.
    unsigned ClockPhase = 0, ClockPhases = 1;
};

// A sample as the node took it: of its own bit count, against the bit as it reached the node.
struct SimulatedSample {
    SimulationRun Run;
    std::size_t Node; // who sampled
    std::size_t Bit;
    bool Dominant, Expected;
    double MarginNs;     // to the nearer edge of the bit sampled; negative: outside it
    double MarginQuanta; // the same in quanta of the node that sampled
    double AtNs;         // when it was taken, from the transmitter's start of frame
    double EdgeAtNs;     // when the nearer edge reached the node; AtNs where the bit has none
    double ClockPhaseNs; // how long after the transmitter's cycles the other node's begin

    bool Wrong() const { return Dominant != Expected; }
};

// Whether `a` shows better than `b` where the timing fails or how near it comes: a wrong sample
// before a right one, then the least margin.
bool Worse(const SimulatedSample& a, const SimulatedSample& b);

// Each run ends at its first wrong sample, whichever node takes it: a transmitter signals a bit
// error there at once, and a receiver's wrong bit is caught by the stuffing, form or CRC check
// after it, the frame lost by then, so what either node samples later is not what a bus does and is
// not counted.
struct SimulationResult {
    std::optional<SimulatedSample> Worst; // of every run by Worse; empty where nothing was sampled
    std::vector<SimulatedSample> Wrong;   // of each frame and transmitter whose runs take any, the
                                          // first wrong sample of a run with the least margin
    std::size_t Runs = 0, Samples = 0;
    std::size_t WrongRuns = 0; // runs that take a wrong sample
};

// A node as the logic runs it: its bit, with the clock its register counts or given in quanta at
// the nominal rate with its own bit-rate error; its loop delay; its oscillator where stated; and
// whether it drives the bus (a bxCAN in silent mode never acknowledges).
struct SimulatedNode {
    BitRecord Bit;
    std::uint32_t LoopDelayNs;
    std::optional<std::uint32_t> OscillatorPpm;
    bool Drives = true;
};

struct SimulatedBus {
    std::uint32_t BitRate; // bit/s
    std::uint16_t LengthM;
    std::uint32_t CableDelayTenthsNsPerM;
};

// Node `transmitter` of the two sends every frame to the other, at every pair of oscillator
// deviations within what each states (exact where none is stated) and every phase of the clocks,
// as RunsOf chooses them. A node's loop delay is half on its transmit path and half on its
// receive path; the cable's delay lies between the two. Throws std::range_error where the clocks
// and delays share no time unit it can count in.
SimulationResult SimulatePair(const std::array<SimulatedNode, 2>& nodes, const SimulatedBus& bus,
                              std::size_t transmitter);

// The runs of one frame SimulatePair takes. The sample that fails first as the oscillators drift
// apart is one whose edge reached the sampler at the worst place in a quantum (the phase error is
// counted in whole quanta); where that place lies, and how the resynchronisations before it fell,
// moves with the drift, so the margin does not shrink steadily with the deviations. It depends on
// the two deviations through their difference, and hardly on their mean, which only scales the
// bits against the fixed delays. So the runs take every corner of the stated deviations, and every
// difference between the most apart either way in steps that move an edge at most 1/16 of a
// quantum by the end of the frame (or 1 ppm), each with its mean in the middle of what the two
// allow; each at the phases of the other node's clock that place its hard synchronisation 1/16 of
// a quantum apart. The worst the runs find is thus within about 1/8 of a quantum of the worst over
// every deviation and phase.
std::vector<SimulationRun> RunsOf(const std::array<SimulatedNode, 2>& nodes, const FrameBits& frame,
                                  std::size_t transmitter);

// The runs given, in their order, each frame's wrong samples kept as SimulatePair keeps them.
SimulationResult SimulateRuns(const std::array<SimulatedNode, 2>& nodes, const SimulatedBus& bus,
                              const std::vector<SimulationRun>& runs);

// The one run `run` of the pair again, every step kept.
RunTrace TracePair(const std::array<SimulatedNode, 2>& nodes, const SimulatedBus& bus,
                   const SimulationRun& run);

// Two nodes of `bit` (with its clock) on `bus`, each in turn the transmitter.
SimulationResult SimulateTwoNodes(const BitRecord& bit, const BusConditions& bus);

// One run of SimulateTwoNodes's again, every step kept.
RunTrace TraceTwoNodes(const BitRecord& bit, const BusConditions& bus, const SimulationRun& run);
