// The order of configurations a CAN expert would choose from, as integers compared exactly: the
// same key ranks recommend's answers and each free node's timing on a bus, where two leading keys
// come first and the node's worst pair stands in for its tolerance.
#pragma once

#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>

// How a node's configuration stands among the other nodes of a bus.
struct BusStanding {
    std::uint32_t FailingPairs; // the pairs it is in, as receiver or transmitter, that do not fit
    Ratio WorstMargin;          // the smallest margin of those pairs: less than 0 is a shortfall
    Ratio ReceiverMargin;       // the smallest margin of the pairs it receives in
};

struct RankKey {
    std::optional<BusStanding> Bus; // on a bus of other nodes
    std::uint64_t RateDistance;     // |Mck - nominal x cycles|, over nominal x cycles
    std::uint32_t CyclesPerBit;     // cycles per quantum x quanta
    bool Noted;                     // the fields earn a note
    std::uint32_t SampleDistance;   // |1000 x sample quanta - target x quanta|, over 1000 x quanta
    std::uint32_t Quanta;
    Fraction Tolerance;              // on the bus where its length is known
    std::uint32_t Sjw, Prop, Phase1; // in quanta
};

// Whether `a` ranks before `b`, both for the same request:
//   on a bus of other nodes, the fewer pairs that fail, then the smaller largest shortfall;
//   1. the smaller |bit-rate error| (an exact rate first);
//   2. no finding at all before a note;
//   3. the sample point closer to the target;
//   4. the larger oscillator tolerance, or on a bus the larger margin of the worst pair it
//      receives in;
//   5. the larger SJW;
//   6. then a fixed order: more quanta per bit (the finer quantum), the longer propagation
//      segment (the longer bus), the later sample point.
// Two configurations without SMP and reserved bits never tie.
bool KeyBefore(const RankKey& a, const RankKey& b);

// That order in words, as the help says it: "the smallest |bit-rate error|, no finding before a
// note, ...".
const char* RankingText();

// One timing is one BRP, quanta count and sample point; its configurations differ only in how
// PROP and PHASE1 share the quanta before the sample point, and in SJW.
bool KeySameTiming(const RankKey& a, const RankKey& b);
