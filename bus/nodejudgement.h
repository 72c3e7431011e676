// What a bus judgement says of each node and each pair, and the findings the bus's rules give.
#pragma once

#include "bus/busdescription.h"
#include "bus/pairrule.h"
#include "timing/bittimingproperties.h"
#include "timing/judgedtiming.h"
#include "timing/ratebudget.h"
#include "timing/timingchecks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A transmitter and a receiver, and how the receiver follows it.
// A bus holds up to a million of these: the widest first, and the nodes' numbers in 32 bits.
struct PairJudgement {
    Ratio Margin;   // tol_R - mutual / 2: negative when it does not fit
    double Mutual;  // |e_T - e_R| + osc_T + osc_R
    double Allowed; // 2 x tol_R
    std::uint32_t Transmitter, Receiver;
    bool Fits;
};

struct NodeJudgement {
    std::optional<JudgedTiming> Judged;     // an AT91 node's word, with its own findings
    bool Chosen = false;                    // chosen here, not given
    std::vector<RegisterValue> Registers;   // of a named controller: its words, given or chosen
    std::optional<BitTimingProperties> Bit; // its bit on this bus; empty: no timing
    double BudgetLeft = 0;                  // its tolerance on the bus less |rate error| and the oscillator
    std::optional<std::size_t> WorstPair;   // of the pairs it receives in, the one with the least margin
    bool Fits = false;                      // every pair it receives in fits, and no error of its own
};

// The node's side in a pair: its bit-rate error, and its oscillator, exact where not stated.
inline PairSide SideOf(const NodeJudgement& node, std::optional<std::uint32_t> oscillatorPpm) {
    return {*node.Bit->Error, oscillatorPpm.value_or(0)};
}

struct BusFinding {
    Severity Level;
    std::string Id;
    std::size_t Node; // for a pair, the receiver
    std::string Sentence;
};
