// What a bus judgement says of each node and each pair, and the findings the bus's rules give.
#pragma once

#include "timing/judgedtiming.h"
#include "timing/nodetiming.h"
#include "timing/ratebudget.h"
#include "timing/timingchecks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
