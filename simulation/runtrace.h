// One run of the bit timing logic kept step by step, for a picture of it: each node's bit
// timeline, what it drives, the bus as it reaches it, its synchronisations and its samples. Times
// are in ns from the transmitter's start of frame.
#pragma once

#include "simulation/frames.h"

#include <array>
#include <cstddef>
#include <vector>

// A level from a moment on: on the node's own output, or on the bus as it reaches the node.
struct TracedLevel {
    double AtNs;
    bool Dominant;
};

// A synchronisation: hard on the start of frame, else phase segment 1 lengthened (+) or phase
// segment 2 shortened (-) by whole quanta.
struct TracedJump {
    double AtNs;
    int Quanta;
    bool Hard;
};

struct TracedSample {
    double AtNs;
    std::size_t Bit;
    bool Dominant;
};

struct TracedNode {
    double QuantumNs = 0;
    unsigned Tseg1 = 0, Tseg2 = 0;   // as the register sets them, before any synchronisation
    std::vector<double> BitStartsNs; // bit j of its count begins at [j]; the last ends the frame
    std::vector<TracedLevel> Output; // each change, from recessive at 0
    std::vector<TracedLevel> Bus;    // each change, from recessive at 0
    std::vector<TracedJump> Jumps;
    std::vector<TracedSample> Samples;
};

struct RunTrace {
    FrameBits Frame;
    std::size_t Transmitter; // the other node is 1 - Transmitter
    std::array<TracedNode, 2> Nodes;
};
