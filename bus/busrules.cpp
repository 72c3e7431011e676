#include "bus/busrules.h"

#include "search/recommend.h"
#include "search/registeradvice.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// What a rule reads: the bus, its nodes as judged so far, and, for the pair rules, the pairs; the
// free nodes that keep recommend's answer for the oscillator rule.
struct BusView {
    const BusDescription& Bus;
    std::span<const NodeJudgement> Nodes;
    std::span<const PairJudgement> Pairs;
    std::span<const KeptRecommended> Kept;

    const NodeJudgement& Node(std::size_t i) const { return Nodes[i]; }
    std::string Name(std::size_t i) const { return NodeLabel(Bus.Nodes[i]); }
};

enum class Scope { Node, Pair, Bus };

// A subject is a node's index, a pair's, or 0 for the bus.
struct BusRuleDefinition {
    std::string_view Id;
    Severity Level;
    Scope Of;
    bool (*Broken)(const BusView&, std::size_t);
    std::string (*Sentence)(const BusView&, std::size_t);
};

// The round trip leaves the receiver no phase segment 1: its own finding says so, once.
bool RoundTripBeyondPhase1(const BusView& v, std::size_t i) {
    const NodeJudgement& n = v.Node(i);
    return n.Bit && Breaks(Rule::RoundTrip, *n.Bit);
}

double SamplePointOf(const BusView& v, std::size_t i) { return v.Node(i).Bit->SamplePoint; }

PairSide SideOf(const BusView& v, std::size_t i) { return SideOf(v.Node(i), v.Bus.Nodes[i].OscillatorPpm); }

// " It would fit with sensor's oscillator at 4550 ppm or less, the other held. No oscillator of
// legacy's would make it fit.": how far the oscillator of each node of the pair whose timing is
// given, not chosen here, could deviate for the pair to fit.
std::string GivenNodesRoom(const BusView& v, const PairJudgement& pair) {
    std::string fits, none;
    for (const std::size_t node : {pair.Receiver, pair.Transmitter}) {
        if (v.Node(node).Chosen)
            continue;
        const std::int64_t room =
            OscillatorRoomPpm(SideOf(v, pair.Transmitter), SideOf(v, pair.Receiver),
                              *v.Node(pair.Receiver).Bit->ToleranceOnBus, node == pair.Transmitter);
        if (room >= 0)
            fits += (fits.empty() ? "" : " or ") + std::string("with ") + v.Name(node) + "'s oscillator at " +
                    std::to_string(room) + " ppm or less";
        else
            none += " No oscillator of " + v.Name(node) + "'s would make it fit.";
    }
    return (fits.empty() ? "" : " It would fit " + fits + ", the other held.") + none;
}

// The free node that keeps recommend's answer, if `i` is one.
const KeptRecommended* KeptOf(const BusView& v, std::size_t i) {
    for (const KeptRecommended& kept : v.Kept)
        if (kept.Node == i)
            return &kept;
    return nullptr;
}

// A register given with an error of its bit's own, at a known clock: one a fix can replace.
bool GivenAndWrong(const BusView& v, std::size_t i) {
    const NodeJudgement& n = v.Node(i);
    const BusNode& node = v.Bus.Nodes[i];
    return n.Bit && !n.Chosen && RegisterOf(node) && ClockOf(node) &&
           CheckTiming(*n.Bit).Count(Severity::Error) > 0;
}

// What recommend would choose for the node's register at its clock on this bus, or that none
// qualifies there.
std::string WouldWorkSentence(const BusView& v, std::size_t i) {
    return v.Name(i) + ": " +
           RegisterThatWouldWork(RegisterRequestOf(v.Bus, i, SamplePointTargetPermille(v.Bus.BitRate)),
                                 GivenWords(v.Bus.Nodes[i]), "for the node on this bus");
}

const std::array<BusRuleDefinition, 6> Rules = {{
    {"no-timing", Severity::Error, Scope::Node,
     [](const BusView& v, std::size_t i) { return !v.Node(i).Bit && OnTheBus(v.Bus.Nodes[i]); },
     [](const BusView& v, std::size_t i) {
         const std::string none =
             v.Name(i) + ": no configuration of its register keeps its own rules at " +
             std::to_string(v.Bus.BitRate) +
             (v.Bus.BitRate > ClassicalCanMaxBitRate
                  ? " bit/s, above classical CAN's " + KilobitsText(ClassicalCanMaxBitRate) +
                        " kbit/s (rate-max, ISO 11898-1)."
                  : " bit/s and leaves a quantum of phase segment 1 after its round trip.");
         if (!v.Bus.Nodes[i].Mck)
             return none;
         // What recommend says of an AT91 node's inputs, with the bus's round trip.
         const RecommendRequest request{ConditionsOf(v.Bus, i), SamplePointTargetPermille(v.Bus.BitRate)};
         return none + " " + WhyNothingQualifies(request, ClosestCandidate(request));
     }},
    // Both together: the controller is cut off from the bus, in both directions.
    {"silent-loop-back", Severity::Note, Scope::Node,
     [](const BusView& v, std::size_t i) { return !OnTheBus(v.Bus.Nodes[i]); },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) +
                ": BTR LBKM and SILM are set: in silent loop back mode the controller neither drives nor "
                "receives the bus, so it is not judged (ST RM0008).";
     }},
    // CAN 2.0 / ISO 11898-1, between each receiver and each transmitter.
    {"pair-oscillator", Severity::Error, Scope::Node,
     [](const BusView& v, std::size_t i) { return KeptOf(v, i) != nullptr; },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) + ": with its oscillator's " + std::to_string(*v.Bus.Nodes[i].OscillatorPpm) +
                " ppm no configuration of its register lets every pair it is in fit; one would with " +
                std::to_string(KeptOf(v, i)->OscillatorRoomPpm) +
                " ppm or less. It keeps recommend's answer for its own inputs (CAN 2.0 / ISO 11898-1).";
     }},
    // A fix one paste away, beside what the register breaks.
    {"would-work", Severity::Note, Scope::Node, GivenAndWrong, WouldWorkSentence},
    // CAN 2.0 / ISO 11898-1: the receiver follows the transmitter while their clocks differ by no
    // more than twice its tolerance. A receiver whose round trip leaves it none says so once.
    {"pair", Severity::Error, Scope::Pair,
     [](const BusView& v, std::size_t p) {
         const PairJudgement& pair = v.Pairs[p];
         return !pair.Fits && !RoundTripBeyondPhase1(v, pair.Receiver);
     },
     [](const BusView& v, std::size_t p) {
         const PairJudgement& pair = v.Pairs[p];
         return v.Name(pair.Receiver) + " cannot follow " + v.Name(pair.Transmitter) + ": " +
                PercentText(pair.Mutual, 2) + " mutual deviation, more than the " +
                PercentText(pair.Allowed, 3) + " " + v.Name(pair.Receiver) + " allows (2 x ± " +
                PercentText(pair.Allowed / 2, 4) + "; CAN 2.0 / ISO 11898-1)." + GivenNodesRoom(v, pair);
     }},
    {"sample-point-spread", Severity::Note, Scope::Bus,
     [](const BusView& v, std::size_t) {
         double lowest = 2, highest = -1;
         for (const NodeJudgement& n : v.Nodes)
             if (n.Bit)
                 lowest = std::min(lowest, n.Bit->SamplePoint),
                 highest = std::max(highest, n.Bit->SamplePoint);
         return highest - lowest > 0.05;
     },
     [](const BusView& v, std::size_t) {
         std::size_t lowest = 0, highest = 0;
         bool first = true;
         for (std::size_t i = 0; i < v.Nodes.size(); ++i) {
             if (!v.Node(i).Bit)
                 continue;
             if (first || SamplePointOf(v, i) < SamplePointOf(v, lowest))
                 lowest = i;
             if (first || SamplePointOf(v, i) > SamplePointOf(v, highest))
                 highest = i;
             first = false;
         }
         return "The sample points spread from " + PercentText(SamplePointOf(v, lowest), 1) + " (" +
                v.Name(lowest) + ") to " + PercentText(SamplePointOf(v, highest), 1) + " (" +
                v.Name(highest) + "); CiA advises the same nominal sample point on every node.";
     }},
}};

} // namespace

std::vector<BusFinding> NodeFindings(const BusDescription& bus, std::span<const NodeJudgement> nodes,
                                     std::span<const KeptRecommended> kept, std::size_t node) {
    std::vector<BusFinding> findings;
    // What the bit of a node of another controller breaks, as its register's findings say it
    // (an AT91 node's own findings stand with its word), then the bus's own: a node without a bit
    // or off the bus has no findings of its bit.
    if (const NodeJudgement& n = nodes[node]; n.Bit && !n.Judged)
        for (const Rule rule : CheckTiming(*n.Bit)) {
            const RuleInfo info = InfoOf(rule);
            findings.push_back({info.Level, std::string(info.Id), node,
                                NodeLabel(bus.Nodes[node]) + ": " + FindingSentence(rule, *n.Bit)});
        }
    const BusView view{bus, nodes, {}, kept};
    for (const BusRuleDefinition& row : Rules)
        if (row.Of == Scope::Node && row.Broken(view, node))
            findings.push_back({row.Level, std::string(row.Id), node, row.Sentence(view, node)});
    return findings;
}

std::vector<BusFinding> PairAndBusFindings(const BusDescription& bus, std::span<const NodeJudgement> nodes,
                                           std::span<const PairJudgement> pairs) {
    const BusView view{bus, nodes, pairs, {}};
    std::vector<BusFinding> findings;
    const auto run = [&](const BusRuleDefinition& row, std::size_t subject, std::size_t node) {
        if (row.Broken(view, subject))
            findings.push_back({row.Level, std::string(row.Id), node, row.Sentence(view, subject)});
    };
    for (const BusRuleDefinition& row : Rules)
        if (row.Of == Scope::Pair)
            for (std::size_t p = 0; p < pairs.size(); ++p)
                run(row, p, pairs[p].Receiver);
    for (const BusRuleDefinition& row : Rules)
        if (row.Of == Scope::Bus)
            run(row, 0, 0);
    return findings;
}

bool HasErrorOfItsOwn(const NodeJudgement& node, const std::vector<BusFinding>& nodeFindings) {
    return (node.Judged && node.Judged->Checks.Count(Severity::Error) > 0) ||
           std::any_of(nodeFindings.begin(), nodeFindings.end(),
                       [](const BusFinding& finding) { return finding.Level == Severity::Error; });
}
