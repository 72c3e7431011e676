#include "bus/busjudgement.h"

#include "bus/busrules.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/roundtrip.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <cmath>

namespace {

// What a node's bit means on this bus.
void Describe(NodeJudgement& n, const BusDescription& bus, std::size_t node, BitTimingProperties bit) {
    n.BudgetLeft = bit.ToleranceOnBus->Value() - std::abs(*bit.BitRateError) -
                   bus.Nodes[node].OscillatorPpm.value_or(0) / 1e6;
    n.Bit = std::move(bit);
}

// An AT91 node's word, judged by the checks a bus keeps.
void DescribeWord(NodeJudgement& n, const BusDescription& bus, std::size_t node, std::uint32_t word) {
    n.Judged = Judge(word, ConditionsOf(bus, node));
    Describe(n, bus, node, n.Judged->Properties);
}

PairSide SideOf(const BusDescription& bus, const BusJudgement& judged, std::size_t node) {
    return SideOf(judged.Nodes[node], bus.Nodes[node].OscillatorPpm);
}

PairJudgement JudgePair(const BusDescription& bus, const BusJudgement& judged, std::size_t transmitter,
                        std::size_t receiver, const Fraction& receiverTolerance) {
    const PairSide t = SideOf(bus, judged, transmitter), r = SideOf(bus, judged, receiver);
    const Ratio margin = PairMargin(t, r, receiverTolerance);
    return {margin,
            MutualDeviation(t, r),
            2 * receiverTolerance.Value(),
            static_cast<std::uint32_t>(transmitter),
            static_cast<std::uint32_t>(receiver),
            margin.Num >= 0};
}

// The sample point the free nodes aim at: the held nodes' (those given by their word and other
// controllers, each without an error of its own), their median where they differ, so that one node
// far off does not move it (CiA advises the same sample point on every node), else CiA DS 102's
// for the rate.
void SetTarget(BusJudgement& judged, const BusDescription& bus,
               const std::vector<std::vector<BusFinding>>& nodeFindings) {
    std::vector<double> given;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (judged.Nodes[i].Bit && !HasErrorOfItsOwn(judged.Nodes[i], nodeFindings[i]))
            given.push_back(judged.Nodes[i].Bit->SamplePoint);
    judged.TargetFromFixedNodes = !given.empty();
    if (given.empty()) {
        judged.TargetSamplePointPermille = SamplePointTargetPermille(bus.BitRate);
        return;
    }
    std::sort(given.begin(), given.end());
    const std::size_t middle = given.size() / 2;
    const double median = given.size() % 2 == 1 ? given[middle] : (given[middle - 1] + given[middle]) / 2;
    judged.TargetSamplePointPermille = static_cast<std::uint16_t>(std::lround(1000 * median));
}

// Whether every node and pair still fits at `lengthM` with the timings held, for a bus that
// works at its own length, and with `slowest` every node at the slowest transceiver's loop delay:
// only the round trip changes, and with it each tolerance on the bus. Each node keeps the nominal
// rate as its own rules have it, and the pairs fit.
bool WorksAt(const BusDescription& bus, const BusJudgement& judged, std::uint64_t lengthM, bool slowest) {
    std::vector<Fraction> tolerances(bus.Nodes.size());
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        if (!judged.Nodes[i].Bit)
            continue; // off the bus: a bus that works has a timing for every other node
        BusConditions at =
            slowest ? AtSlowestTransceivers(judged.Nodes[i].Bit->Bus) : judged.Nodes[i].Bit->Bus;
        at.Dist = static_cast<std::uint16_t>(lengthM);
        const BitTimingProperties bit = DescribeBit(judged.Nodes[i].Bit->Bit, at);
        tolerances[i] = *bit.ToleranceOnBus;
        if (Breaks(Rule::RoundTrip, bit) || Breaks(Rule::Rate, bit) || Breaks(Rule::Oscillator, bit))
            return false;
    }
    // A receiver's pairs differ only in the transmitter's deviation, not in its tolerance, so its
    // worst pair here is its worst pair at any length.
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (const std::optional<std::size_t> worst = judged.Nodes[i].WorstPair;
            worst && !JudgePair(bus, judged, judged.Pairs[*worst].Transmitter, i, tolerances[i]).Fits)
            return false;
    return true;
}

// The longest length at which WorksAt holds; empty where it holds at none.
std::optional<std::uint16_t> WorksUpTo(const BusDescription& bus, const BusJudgement& judged, bool slowest) {
    // A longer bus only takes more of each phase segment 1: what fails at one length fails beyond.
    // At its own delays the bus works at its own length; at the slowest it may work at none.
    std::uint64_t works = slowest ? 0 : bus.LengthM,
                  fails = static_cast<std::uint64_t>(LongestBusLengthM) + 1;
    if (slowest && !WorksAt(bus, judged, 0, true))
        return std::nullopt;
    while (fails - works > 1) {
        const std::uint64_t middle = works + (fails - works) / 2;
        (WorksAt(bus, judged, middle, slowest) ? works : fails) = middle;
    }
    return static_cast<std::uint16_t>(works);
}

} // namespace

BusJudgement JudgeBus(const BusDescription& bus) {
    BusJudgement judged;
    judged.Nodes.resize(bus.Nodes.size());
    // Each node's own findings, once its bit is known: the given nodes' first, the free nodes'
    // once they are chosen.
    std::vector<std::vector<BusFinding>> nodeFindings(bus.Nodes.size());
    // The nodes whose timing is given, first: they set the target and hold while the others choose.
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        judged.Nodes[i].Registers = node.Registers;
        if (!OnTheBus(node))
            continue;
        if (node.Fixed) {
            Describe(judged.Nodes[i], bus, i, DescribeBit(*node.Fixed, ConditionsOf(bus, i)));
        } else if (node.Word) {
            DescribeWord(judged.Nodes[i], bus, i, *node.Word);
        }
    }
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (judged.Nodes[i].Bit)
            nodeFindings[i] = NodeFindings(bus, judged.Nodes, {}, i);
    SetTarget(judged, bus, nodeFindings);
    std::vector<std::optional<HeldNode>> held(bus.Nodes.size());
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (judged.Nodes[i].Bit)
            held[i] =
                HeldNode{SideOf(bus, judged, i), *judged.Nodes[i].Bit->ToleranceOnBus, Drives(bus.Nodes[i])};
    judged.Choice = ChooseTimings(bus, held, judged.TargetSamplePointPermille);
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        if (const std::optional<RegisterWords>& words = judged.Choice.Words[i]) {
            if (const std::optional<FreeRegister>& free = bus.Nodes[i].Free) {
                Describe(judged.Nodes[i], bus, i, DescribeChosen(bus, i, *words));
                judged.Nodes[i].Registers = RegisterValues(*free->Descriptor, *words);
            } else {
                DescribeWord(judged.Nodes[i], bus, i, (*words)[0]);
            }
            judged.Nodes[i].Chosen = true;
        }
        if (!held[i]) // a free node, chosen or without a timing, and a node off the bus
            nodeFindings[i] = NodeFindings(bus, judged.Nodes, judged.Choice.Kept, i);
    }

    std::size_t timed = 0;
    for (const NodeJudgement& node : judged.Nodes)
        timed += node.Bit.has_value();
    judged.Pairs.reserve(timed * (timed - std::min<std::size_t>(timed, 1)));
    for (std::size_t r = 0; r < bus.Nodes.size(); ++r)
        for (std::size_t t = 0; t < bus.Nodes.size(); ++t)
            if (t != r && judged.Nodes[t].Bit && judged.Nodes[r].Bit && Drives(bus.Nodes[t]))
                judged.Pairs.push_back(JudgePair(bus, judged, t, r, *judged.Nodes[r].Bit->ToleranceOnBus));
    for (std::size_t p = 0; p < judged.Pairs.size(); ++p) {
        const PairJudgement& pair = judged.Pairs[p];
        std::optional<std::size_t>& worst = judged.Nodes[pair.Receiver].WorstPair;
        if (!worst || Less(pair.Margin, judged.Pairs[*worst].Margin))
            worst = p;
        if (!judged.TightestPair || Less(pair.Margin, judged.Pairs[*judged.TightestPair].Margin))
            judged.TightestPair = p;
    }

    judged.LongestBusM = LongestBusLengthM;
    bool first = true;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        if (!judged.Nodes[i].Bit)
            continue;
        const BitTimingProperties& bit = *judged.Nodes[i].Bit;
        if (bit.MaxDistM)
            judged.LongestBusM = std::min(judged.LongestBusM, *bit.MaxDistM);
        if (first || Less(*bit.ToleranceOnBus, judged.BusTolerance)) {
            judged.BusTolerance = *bit.ToleranceOnBus;
            judged.Weakest.clear();
        }
        if (first || !Less(judged.BusTolerance, *bit.ToleranceOnBus))
            judged.Weakest.push_back(i);
        first = false;
    }
    judged.LongestBusM = std::max<std::int64_t>(judged.LongestBusM, -1);

    for (const std::vector<BusFinding>& findings : nodeFindings)
        judged.Findings.insert(judged.Findings.end(), findings.begin(), findings.end());
    const std::vector<BusFinding> others = PairAndBusFindings(bus, judged.Nodes, judged.Pairs);
    judged.Findings.insert(judged.Findings.end(), others.begin(), others.end());
    std::vector<bool> receivesEveryPair(bus.Nodes.size(), true);
    for (const PairJudgement& pair : judged.Pairs)
        if (!pair.Fits)
            receivesEveryPair[pair.Receiver] = false;
    judged.Works = true;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        NodeJudgement& n = judged.Nodes[i];
        const bool ownError = HasErrorOfItsOwn(n, nodeFindings[i]);
        // A node off the bus is not judged, and keeps no other from working.
        n.Fits = !OnTheBus(bus.Nodes[i]) || (n.Bit && !ownError && receivesEveryPair[i]);
        judged.Works = judged.Works && n.Fits;
    }
    if (judged.Works) {
        judged.WorksUpToM = WorksUpTo(bus, judged, false);
        judged.WorksUpToAtSlowestM = WorksUpTo(bus, judged, true);
    }
    return judged;
}

std::optional<Ratio> WorstMarginAt(const BusDescription& bus, const BusJudgement& judged, std::size_t node,
                                   std::uint16_t lengthM) {
    const std::optional<BitTimingProperties>& bit = judged.Nodes[node].Bit;
    if (!bit)
        return std::nullopt;
    BusConditions at = bit->Bus;
    at.Dist = lengthM;
    const BitTimingProperties there = DescribeBit(bit->Bit, at);
    if (Breaks(Rule::RoundTrip, there))
        return std::nullopt;
    // Its worst pair at the bus's length is its worst at any: only its tolerance changes.
    const std::optional<std::size_t> worst = judged.Nodes[node].WorstPair;
    if (!worst)
        return std::nullopt;
    return JudgePair(bus, judged, judged.Pairs[*worst].Transmitter, node, *there.ToleranceOnBus).Margin;
}

std::vector<std::string> FindingLines(const BusDescription& bus, const BusJudgement& judged) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (const std::optional<JudgedTiming>& own = judged.Nodes[i].Judged)
            for (const Rule rule : own->Checks)
                lines.push_back(FindingLine(rule, own->Properties, bus.Nodes[i].Name));
    for (const BusFinding& finding : judged.Findings)
        lines.push_back(FindingLine(finding.Level, finding.Id, {}, finding.Sentence));
    return lines;
}

std::optional<std::string> ChoiceSentence(const BusDescription& bus, const BusJudgement& judged) {
    if (std::none_of(judged.Nodes.begin(), judged.Nodes.end(),
                     [](const NodeJudgement& n) { return n.Chosen; }))
        return std::nullopt;
    const std::string target =
        FixedText(judged.TargetSamplePointPermille / 10.0, 1) + " %" +
        (judged.TargetFromFixedNodes ? " (the given nodes' median)" : " (CiA DS 102's for the rate)");
    if (bus.Nodes.size() == 1)
        return "Chosen: recommend's answer for the node's inputs, with the sample point nearest " + target +
               ".";
    std::string sentence =
        "Chosen: for each free node, of the configurations that keep its own rules, the one that fits "
        "the most of its pairs, then the smallest shortfall, then as recommend ranks, with its own bit-rate "
        "error against its tolerance on this bus, the sample point nearest " +
        target +
        " and its worst pair's margin in place of the tolerance; from each node's best alone, the nodes took "
        "their best in file order with the others held until a pass changed nothing (" +
        std::to_string(judged.Choice.Passes) + (judged.Choice.Passes == 1 ? " pass)." : " passes).");
    if (judged.Choice.MovedTogether)
        sentence += " Nodes of identical inputs moved as one.";
    if (judged.Choice.MovedInTwos > 0)
        sentence +=
            " Where pairs still failed, two free nodes at a time tried every two of their rate errors, "
            "each with its largest tolerance, and moved together " +
            std::to_string(judged.Choice.MovedInTwos) +
            (judged.Choice.MovedInTwos == 1 ? " time." : " times.");
    for (const KeptRecommended& kept : judged.Choice.Kept)
        sentence +=
            " " + bus.Nodes[kept.Node].Name + " kept recommend's answer: its oscillator fits nowhere.";
    return sentence;
}

std::string BusVerdict(const BusDescription& bus, const BusJudgement& judged) {
    if (!judged.Works)
        return "The bus does not work at " + std::to_string(bus.LengthM) + " m: see the errors above.";
    std::string verdict = "The bus works up to " + std::to_string(*judged.WorksUpToM) + " m";
    if (judged.LongestBusM < *judged.WorksUpToM)
        verdict += judged.LongestBusM < 0 ? " (PROPAG covers no length)"
                                          : " (PROPAG covers " + std::to_string(judged.LongestBusM) + " m)";
    std::vector<std::uint32_t> loopDelays;
    for (const BusNode& node : bus.Nodes)
        loopDelays.push_back(node.LoopDelayNs);
    if (const DelaysAgainstSlowest delays = CompareWithSlowest(loopDelays); delays.SomeShorter)
        verdict += AtSlowestTransceiversText(judged.WorksUpToAtSlowestM, delays.SomeLonger);
    if (!judged.TightestPair)
        return verdict + ": " + ToleranceText(judged.BusTolerance.Value()) + ".";
    const PairJudgement& pair = judged.Pairs[*judged.TightestPair];
    return verdict + "; tightest pair: " + bus.Nodes[pair.Receiver].Name + " follows " +
           bus.Nodes[pair.Transmitter].Name + ", " + PercentText(pair.Mutual, 2) + " mutual deviation of " +
           PercentText(pair.Allowed, 3) + " allowed.";
}
