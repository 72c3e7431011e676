// The timing a CAN expert would choose: every configuration the register can hold, those that
// break no error or warning rule, ranked.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/judgedtiming.h"
#include "timing/ratebudget.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct RecommendRequest {
    BusConditions Bus;                    // with the clock, the nominal bit rate and the length
    std::uint16_t SamplePointPermille;    // the target, in tenths of a percent
    std::optional<std::uint8_t> Quanta{}; // only bits of this many quanta, when given
};

// The integers a candidate is ranked by, exact.
struct RankKey {
    std::uint64_t RateDistance;   // |Mck - nominal x cycles|, over nominal x cycles
    std::uint32_t CyclesPerBit;   // (Brp + 1) x quanta
    bool Noted;                   // the fields earn a note
    std::uint32_t SampleDistance; // |1000 x sample quanta - target x quanta|, over 1000 x quanta
    std::uint32_t Quanta;
    Fraction Tolerance;
    std::uint32_t Sjw, Prop, Phase1; // in quanta
};

struct Candidate {
    JudgedTiming Judged;
    RankKey Key;
};

// Whether `a` ranks before `b`, both for the same request:
//   1. the smaller |bit-rate error| (an exact rate first);
//   2. no finding at all before a note;
//   3. the sample point closer to the target;
//   4. the larger oscillator tolerance;
//   5. the larger SJW;
//   6. then a fixed order: more quanta per bit (the finer quantum), the longer propagation
//      segment (the longer bus), the later sample point.
// Two configurations without SMP and reserved bits never tie.
bool RanksBefore(const Candidate& a, const Candidate& b);

// One timing is one BRP, quanta count and sample point; its configurations differ only in how
// PROP and PHASE1 share the quanta before the sample point, and in SJW.
bool SameTiming(const Candidate& a, const Candidate& b);

// The configuration of `word` for the request, judged and keyed.
Candidate Evaluate(std::uint32_t word, const RecommendRequest& request);

// Fills `best` with the best-ranked usable configurations (no error, no warning) of the whole
// register (BRP 1..127, PROPAG 0..7, PHASE1 0..7, PHASE2 1..7, SJW 0..3), one for each timing,
// best first, and returns how many there are: fewer than best.size() when fewer qualify.
// Allocates nothing.
std::size_t Recommend(const RecommendRequest& request, std::span<Candidate> best);

// When nothing qualifies: of the configurations whose bit rate is nearest the nominal one, the
// one with the fewest errors, then the fewest warnings, then the best rank.
Candidate ClosestCandidate(const RecommendRequest& request);

// When nothing qualifies, the rule that blocks, in one sentence with its numbers: the round trip
// when no propagation segment within the clock's reach covers it, else what the closest
// configuration breaks.
std::string WhyNothingQualifies(const RecommendRequest& request, const Candidate& closest);
