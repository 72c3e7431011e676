// A whole bus: every node's timing at one nominal bit rate, the tolerance the bus can live with,
// the round trip each node must cover, and the timing this tool chooses for each AT91 node whose
// word is not given (the Bosch rules for a network: one nominal bit time, the propagation segment
// covering the round trip between the two farthest nodes, the bus tolerance that of its weakest
// node, every node's own deviation within it).
#pragma once

#include "timing/judgedtiming.h"
#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A node of another controller whose timing is fixed, in quanta.
struct FixedSegments {
    unsigned Quanta, Prop, Phase1, Phase2, Sjw;
    std::int32_t RateErrorPpm; // its own bit-rate error
};

struct BusNode {
    std::string Name;
    std::optional<std::uint32_t> Mck;   // an AT91 node's main clock, Hz
    std::optional<std::uint32_t> Word;  // its CAN_BR, when given; empty: the tool chooses
    std::optional<FixedSegments> Fixed; // else: another controller's timing
    std::uint32_t OscillatorPpm;
    std::uint32_t LoopDelayNs; // transmitter plus receiver
};

struct BusDescription {
    std::uint32_t BitRate; // bit/s
    std::uint16_t LengthM; // the longest cable run between two nodes
    std::uint32_t CableDelayTenthsNsPerM;
    std::vector<BusNode> Nodes;
};

struct NodeJudgement {
    std::optional<JudgedTiming> Judged; // an AT91 node's configuration, with its own findings
    bool Chosen = false;                // chosen here, not given
    unsigned Quanta = 0;
    double SamplePoint = 0;
    Fraction Tolerance{0, 1};
    double RateError = 0;   // (real - nominal) / nominal
    double RoundTripNs = 0; // 2 x cable x length + its loop delay + the largest loop delay of another
    double PropSegmentNs = 0;
    std::int64_t LongestBusM = 0; // the longest bus its propagation segment covers with these nodes
    double BudgetLeft = 0;        // the bus tolerance less |rate error| and the oscillator
    bool Fits = false;            // within the bus tolerance
    bool CoversRoundTrip = false;
};

enum class BusRule { NoTiming, Budget, RoundTrip, Prop, SamplePointBand, SamplePointSpread };

struct BusFinding {
    BusRule Rule;
    Severity Level;
    std::string Id;
    std::size_t Node;
    std::string Sentence;
};

struct BusJudgement {
    std::vector<NodeJudgement> Nodes; // in the description's order
    Fraction BusTolerance{0, 1};
    std::size_t Weakest = 0;
    std::int64_t LongestBusM = 0;
    std::uint16_t TargetSamplePointPermille = 0;
    std::vector<BusFinding> Findings;
    bool Works = false; // every node has a timing, fits the bus tolerance and covers its round trip
};

// Judges the bus and chooses, for each AT91 node without a word, the configuration of its register
// that keeps every rule of that node and gives the highest bus tolerance: first one that fits the
// bus budget, then the highest bus tolerance the other nodes allow (what they tolerate at best
// caps what a node's own counts), then as recommend ranks: the smaller bit-rate error, no note
// before a note, the sample point nearest the target (the fixed nodes' sample point, or CiA DS
// 102's for the rate), the larger tolerance, the larger SJW, more quanta, the longer propagation
// segment. A node alone is so given recommend's answer.
BusJudgement JudgeBus(const BusDescription& bus);

// The verdict in one line: "The bus works up to 61 m: ± 0.49 % per node, set by gateway."
std::string BusVerdict(const BusDescription& bus, const BusJudgement& judgement);
