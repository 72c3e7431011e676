// A whole bus: every node's timing at one nominal bit rate, judged pair by pair, and the timing
// this tool chooses for each AT91 node whose word is not given. A receiver follows a transmitter
// while their clocks differ by no more than twice the receiver's tolerance on this bus, the
// tolerance its phase segment 1 keeps after the round trip to the farthest, slowest node (CAN
// 2.0 / ISO 11898-1, Bosch's bit-timing paper).
#pragma once

#include "bus/buschoice.h"
#include "bus/busdescription.h"
#include "timing/judgedtiming.h"
#include "timing/nodetiming.h"
#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A transmitter and a receiver, and how the receiver follows it.
struct PairJudgement {
    std::size_t Transmitter, Receiver;
    double Mutual;  // |e_T - e_R| + osc_T + osc_R
    double Allowed; // 2 x tol_R
    Ratio Margin;   // tol_R - mutual / 2: negative when it does not fit
    bool Fits;
};

struct NodeJudgement {
    std::optional<JudgedTiming> Judged; // an AT91 node's configuration, with its own findings
    bool Chosen = false;                // chosen here, not given
    std::optional<NodeTiming> Bit;      // empty: no timing
    unsigned Quanta = 0;
    double SamplePoint = 0;
    Fraction Tolerance{0, 1};      // its own
    Fraction ToleranceOnBus{0, 1}; // with the round trip taken out of phase segment 1
    double RateError = 0;          // (real - nominal) / nominal
    double RoundTripNs = 0;        // 2 x cable x length + its loop delay + the largest loop delay of another
    unsigned RoundTripQuanta = 0;  // what of its quanta the round trip takes
    std::optional<double> PropSegmentNs;
    std::optional<std::int64_t> LongestBusM; // the longest bus its propagation segment covers here
    double BudgetLeft = 0;                   // its tolerance on the bus less |rate error| and the oscillator
    std::optional<std::size_t> WorstPair;    // of the pairs it receives in, the one with the least margin
    bool Fits = false;                       // every pair it receives in fits, and no error of its own
};

enum class BusRule {
    NoTiming,
    RoundTrip,
    Prop,
    Rate,
    SamplePointBand,
    ThreeSamples,
    LoopBack,
    Silent,
    SilentLoopBack,
    Oscillator,
    Pair,
    SamplePointSpread
};

struct BusFinding {
    BusRule Rule;
    Severity Level;
    std::string Id;
    std::size_t Node; // for a pair, the receiver
    std::string Sentence;
};

struct BusJudgement {
    std::vector<NodeJudgement> Nodes;        // in the description's order
    std::vector<PairJudgement> Pairs;        // every ordered pair of nodes with a timing
    Fraction BusTolerance{0, 1};             // the smallest tolerance on the bus
    std::vector<std::size_t> Weakest;        // the nodes that have it, in file order
    std::int64_t LongestBusM = 0;            // the shortest of the nodes' LongestBusM
    std::optional<std::uint16_t> WorksUpToM; // with the timings held, where the bus works
    std::optional<std::size_t> TightestPair;
    std::uint16_t TargetSamplePointPermille = 0;
    bool TargetFromFixedNodes = false;
    BusChoice Choice; // how the free nodes' timings were chosen
    std::vector<BusFinding> Findings;
    bool Works = false; // every pair fits, every node has a timing and no error of its own
};

// Judges the bus and chooses, for each AT91 node without a word, its configuration as
// ChooseTimings does, aiming at the common target: the sample point of the nodes whose timing is
// given and that have no error of their own (their mean), else CiA DS 102's for the rate.
BusJudgement JudgeBus(const BusDescription& bus);

// How the free nodes' timings were chosen, as far as the tool went: "Chosen: ..."; empty where
// no node was chosen.
std::optional<std::string> ChoiceSentence(const BusDescription& bus, const BusJudgement& judgement);

// The verdict in one sentence: "The bus works up to 121 m (PROPAG covers 76 m); tightest pair: ...".
std::string BusVerdict(const BusDescription& bus, const BusJudgement& judgement);
