// The order of configurations a CAN expert would choose from, as integers compared exactly: the
// same key ranks recommend's answers and each free node's timing on a bus, where two leading keys
// come first and the node's worst pair stands in for its tolerance.
#pragma once

#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>
#include <tuple>

// How a node's configuration stands among the other nodes of a bus.
struct BusStanding {
    std::uint32_t FailingPairs; // the pairs it is in, as receiver or transmitter, that do not fit
    Ratio WorstMargin;          // the smallest margin of those pairs: less than 0 is a shortfall
    Ratio ReceiverMargin;       // the smallest margin of the pairs it receives in
};

struct RankKey {
    std::optional<BusStanding> Bus; // on a bus of other nodes
    bool LeavesHalfToOscillators;   // |bit-rate error| <= tolerance on the bus / 2
    bool SampleInBand;              // 75 to 90 %; true for all where the user gives the target
    bool Phase1HoldsPhase2;         // PHASE1 after the round trip >= PHASE2; likewise
    std::int64_t Phase1LeftCycles;  // PHASE1 after the round trip, in clock cycles of the one clock
    std::uint32_t SampleDistance;   // |1000 x sample quanta - target x quanta|, over 1000 x quanta
    std::uint32_t Quanta;
    std::uint64_t RateDistance;      // |Mck - nominal x cycles|, over nominal x cycles
    std::uint32_t CyclesPerBit;      // cycles per quantum x quanta
    bool PropCovers;                 // PROP takes the whole round trip; true for all with one TSEG1 field
    Fraction Tolerance;              // on the bus where its length is known
    std::uint32_t Sjw, Prop, Phase1; // in quanta
};

// Whether `a` ranks before `b`, both for the same request:
//   on a bus of other nodes, the fewer pairs that fail, then the smaller largest shortfall;
//   1. the bit-rate error leaves at least half the tolerance on the bus to the oscillators;
//   2. the sample point within 75 to 90 % (CiA DS 102);
//   3. the round trip leaves at least as many quanta of PHASE1 as PHASE2 has, so that on a long
//      bus the sample point moves later instead of the margin shrinking; where neither does, the
//      longer PHASE1 left after the round trip, in time, then the larger tolerance on the bus
//      (7), as the sample point cannot reach its target without the bus paying for it;
//   4. the sample point closer to the target;
//   5. the smaller |bit-rate error| (an exact rate first);
//   6. PROP covering the round trip;
//   7. the larger oscillator tolerance on the bus, or on a bus of other nodes the larger margin
//      of the worst pair it receives in;
//   8. the larger SJW, then a fixed order: more quanta per bit (the finer quantum), the longer
//      propagation segment (the longer bus), the later sample point.
// Two configurations without SMP and reserved bits never tie.
bool KeyBefore(const RankKey& a, const RankKey& b);

// The key of a bit whose round trip takes `roundTripQuanta` and whose rate is off by `error`, for
// the sample-point target `targetPermille`; with `targetGiven` the user's own, which the band and
// PHASE1's quanta after the round trip do not overrule. With one TSEG1 field PROP covers the trip
// for every configuration alike, and PHASE1 is TSEG1.
RankKey KeyOfBit(const BitRecord& bit, unsigned roundTripQuanta, const std::optional<Fraction>& sideBySideQuanta,
                 const RateError& error,
                 std::uint16_t targetPermille, bool targetGiven);

// The sample point's distance from the target, the key's SampleDistance.
std::uint32_t SampleDistanceOf(unsigned tseg1, unsigned quanta, std::uint16_t targetPermille);

// That order in words, as the help, the README and the manual say it: "the bit-rate error leaving
// at least half ...".
const char* RankingText();

// One timing is one BRP, quanta count and sample point; its configurations differ only in how
// PROP and PHASE1 share the quanta before the sample point, and in SJW. TimingOf names it:
// cycles per bit, quanta, quanta before the sample point but SYNC_SEG.
using TimingOfKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
TimingOfKey TimingOf(const RankKey& key);
bool KeySameTiming(const RankKey& a, const RankKey& b);
