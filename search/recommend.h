// The timing a CAN expert would choose: every configuration the register can hold, those that
// break no error or warning rule, ranked.
#pragma once

#include "search/rankkey.h"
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
    // The user's own target: the sample-point band and PHASE1's quanta after the round trip, which
    // would overrule it, do not rank.
    bool TargetGiven = false;
};

struct Candidate {
    JudgedTiming Judged;
    RankKey Key;
};

// Whether `a` ranks before `b`, both for the same request, as KeyBefore orders them.
bool RanksBefore(const Candidate& a, const Candidate& b);

// Of one timing, as KeySameTiming says.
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
std::string WhatBlocks(const RecommendRequest& request, const Candidate& closest);

// That sentence, then what would work.
std::string WhyNothingQualifies(const RecommendRequest& request, const Candidate& closest);
