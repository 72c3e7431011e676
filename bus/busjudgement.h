// A whole bus: every node's timing at one nominal bit rate, judged pair by pair, and the timing
// this tool chooses for each AT91 node whose word is not given. A receiver follows a transmitter
// while their clocks differ by no more than twice the receiver's tolerance on this bus, the
// tolerance its phase segment 1 keeps after the round trip to the farthest, slowest node (CAN
// 2.0 / ISO 11898-1, Bosch's bit-timing paper).
#pragma once

#include "bus/buschoice.h"
#include "bus/busdescription.h"
#include "bus/nodejudgement.h"
#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BusJudgement {
    std::vector<NodeJudgement> Nodes;                 // in the description's order
    std::vector<PairJudgement> Pairs;                 // every ordered pair of nodes with a timing
    Fraction BusTolerance{0, 1};                      // the smallest tolerance on the bus
    std::vector<std::size_t> Weakest;                 // the nodes that have it, in file order
    std::int64_t LongestBusM = 0;                     // the shortest of the nodes' LongestBusM
    std::optional<std::uint16_t> WorksUpToM;          // with the timings held, where the bus works
    std::optional<std::uint16_t> WorksUpToAtSlowestM; // the same with every loop delay at least 255 ns
    std::optional<std::size_t> TightestPair;
    std::uint16_t TargetSamplePointPermille = 0;
    bool TargetFromFixedNodes = false;
    BusChoice Choice; // how the free nodes' timings were chosen
    std::vector<BusFinding> Findings;
    bool Works = false; // every pair fits, every node has a timing and no error of its own
};

// Judges the bus and chooses, for each AT91 node without a word, its configuration as
// ChooseTimings does, aiming at the common target: the sample point of the nodes whose timing is
// given and that have no error of their own (their median), else CiA DS 102's for the rate.
BusJudgement JudgeBus(const BusDescription& bus);

// The least margin of the pairs `node` receives in, at `lengthM` with every timing held: its
// tolerance on the bus there against each transmitter's deviation. Empty where it receives in no
// pair, or the round trip leaves it no phase segment 1 there.
std::optional<Ratio> WorstMarginAt(const BusDescription& bus, const BusJudgement& judged, std::size_t node,
                                   std::uint16_t lengthM);

// How the free nodes' timings were chosen, as far as the tool went: "Chosen: ..."; empty where
// no node was chosen.
std::optional<std::string> ChoiceSentence(const BusDescription& bus, const BusJudgement& judgement);

// Every finding of the bus, one line each as every format says it: each AT91 node's own, in file
// order, then the bus's.
std::vector<std::string> FindingLines(const BusDescription& bus, const BusJudgement& judgement);

// The verdict in one sentence: "The bus works up to 121 m (PROPAG covers 76 m); tightest pair: ...".
std::string BusVerdict(const BusDescription& bus, const BusJudgement& judgement);
