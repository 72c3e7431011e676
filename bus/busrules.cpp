#include "bus/busrules.h"

#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/recommend.h"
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
    const BitRecord* Fixed(std::size_t i) const {
        return Bus.Nodes[i].Fixed ? &*Bus.Nodes[i].Fixed : nullptr;
    }
};

enum class Scope { Node, Pair, Bus };

// A subject is a node's index, a pair's, or 0 for the bus.
struct BusRuleDefinition {
    BusRule Rule;
    std::string_view Id;
    Severity Level;
    Scope Of;
    bool (*Broken)(const BusView&, std::size_t);
    std::string (*Sentence)(const BusView&, std::size_t);
};

bool RoundTripBeyondPhase1(const BusView& v, std::size_t i) {
    const NodeJudgement& n = v.Node(i);
    return n.Bit && EffectivePhase1(n.Bit->Bit, n.RoundTripQuanta) <= 0;
}

std::string RoundTripText(const BusView& v, std::size_t i) {
    const NodeJudgement& n = v.Node(i);
    const std::uint32_t own = v.Bus.Nodes[i].LoopDelayNs;
    const std::uint32_t far = LoopDelaysOf(v.Bus, i) - own;
    return NanosecondsText(n.RoundTripNs) + " round trip (2 x " +
           FixedText(v.Bus.CableDelayTenthsNsPerM / 10.0, 1) + " ns/m x " + std::to_string(v.Bus.LengthM) +
           " m, its own " + std::to_string(own) + " ns and " + std::to_string(far) +
           (v.Bus.Nodes.size() == 1 ? " ns of a node like it)" : " ns of the slowest other node)");
}

std::string Percent(double fraction, int decimals) { return PercentText(fraction, decimals); }

// Of a node whose bit is not an AT91 word: an AT91 node's own checks say these.
bool OtherController(const BusView& v, std::size_t i) { return v.Node(i).Bit && !v.Node(i).Judged; }

// The free node that keeps recommend's answer, if `i` is one.
const KeptRecommended* KeptOf(const BusView& v, std::size_t i) {
    for (const KeptRecommended& kept : v.Kept)
        if (kept.Node == i)
            return &kept;
    return nullptr;
}

// " (quanta of 2 cycles of 16000000 Hz, BTR0 BRP 0)": where a register's bit-rate error comes from.
std::string PrescalerText(const BusView& v, std::size_t i) {
    const BitRecord* f = v.Fixed(i);
    if (!f || !f->ClockHz)
        return "";
    return " (quanta of " + std::to_string(f->CyclesPerQuantum) + " cycles of " +
           std::to_string(*f->ClockHz) + " Hz, " + FieldNamesOf(v.Bus.Nodes[i]).Prescaler + ")";
}

// " (BTR1 TSEG1 9 quanta, TSEG2 6 quanta)": the fields that set a register's sample point.
std::string SplitText(const BusView& v, std::size_t i) {
    const BitRecord* f = v.Fixed(i);
    if (!f || v.Bus.Nodes[i].Registers.empty())
        return "";
    const FieldNames names = FieldNamesOf(v.Bus.Nodes[i]);
    return std::string(" (") + names.Tseg1 + " " + QuantaText(f->Tseg1) + ", " + names.Tseg2 + " " +
           QuantaText(f->Phase2) + ")";
}

const std::array<BusRuleDefinition, 12> Rules = {{
    {BusRule::NoTiming, "no-timing", Severity::Error, Scope::Node,
     [](const BusView& v, std::size_t i) { return !v.Node(i).Bit && OnTheBus(v.Bus.Nodes[i]); },
     [](const BusView& v, std::size_t i) {
         // What recommend says of the node's inputs, with the bus's round trip and, as the pair
         // rule takes its place here, no oscillator rule.
         RecommendRequest request{ConditionsOf(v.Bus, i), SamplePointTargetPermille(v.Bus.BitRate)};
         request.Bus.OscillatorPpm = std::nullopt;
         return v.Name(i) + ": no configuration of its register keeps its own rules at " +
                std::to_string(v.Bus.BitRate) +
                " bit/s and leaves a quantum of phase segment 1 after its round trip. " +
                WhyNothingQualifies(request, ClosestCandidate(request));
     }},
    // Bosch's bit-timing paper, ISO 11898-1: the round trip is over before the sample point; what
    // PROP does not cover comes out of phase segment 1, exactly in quanta.
    {BusRule::RoundTrip, "round-trip", Severity::Error, Scope::Node, RoundTripBeyondPhase1,
     [](const BusView& v, std::size_t i) {
         const NodeJudgement& n = v.Node(i);
         const unsigned tseg1 = n.Bit->Bit.Tseg1;
         return v.Name(i) + ": its " + RoundTripText(v, i) + " takes " +
                RoundTripShare(n.RoundTripQuanta, tseg1, tseg1 * QuantumNs(*n.Bit),
                               FieldNamesOf(v.Bus.Nodes[i]).Tseg1) +
                ": no quantum of phase segment 1 is left before the sample point (Bosch's bit-timing paper, "
                "ISO "
                "11898-1).";
     }},
    // AT91 datasheet, after the Bosch bit-timing rule: PROPAG covers the round trip; where it falls
    // short and PHASE1 covers the rest, the bus works with less tolerance.
    {BusRule::Prop, "prop", Severity::Note, Scope::Node,
     [](const BusView& v, std::size_t i) {
         const NodeJudgement& n = v.Node(i);
         return n.Bit && n.Bit->Bit.Prop && n.RoundTripQuanta > *n.Bit->Bit.Prop &&
                !RoundTripBeyondPhase1(v, i);
     },
     [](const BusView& v, std::size_t i) {
         const NodeJudgement& n = v.Node(i);
         return v.Name(i) + ": its propagation segment of " + NanosecondsText(*n.PropSegmentNs) +
                " is shorter than its " + RoundTripText(v, i) + ", which so takes " +
                QuantaText(n.RoundTripQuanta - *n.Bit->Bit.Prop) + " of phase segment 1; " +
                (*n.LongestBusM < 0 ? "PROPAG covers no length at all"
                                    : "PROPAG covers " + std::to_string(*n.LongestBusM) + " m") +
                " (AT91 datasheet, after the Bosch bit-timing rule).";
     }},
    // CAN 2.0 / ISO 11898-1: a node off the nominal rate by more than twice its tolerance cannot
    // follow one that is on it, a tester or a node added later.
    {BusRule::Rate, "rate", Severity::Error, Scope::Node,
     [](const BusView& v, std::size_t i) {
         return OtherController(v, i) && !RoundTripBeyondPhase1(v, i) &&
                BeyondTwiceTheTolerance(v.Node(i).ToleranceOnBus, v.Node(i).Bit->Error);
     },
     [](const BusView& v, std::size_t i) {
         const NodeJudgement& n = v.Node(i);
         return v.Name(i) + ": its bit-rate error of " + Percent(std::abs(n.RateError), 2) +
                PrescalerText(v, i) + " is more than twice its tolerance on this bus of " +
                ToleranceText(n.ToleranceOnBus.Value()) +
                ": no node at the nominal rate can follow it (CAN 2.0 / ISO 11898-1).";
     }},
    // CiA DS 102: outside 75..90 % is worth a second look at any rate.
    {BusRule::SamplePointBand, "sample-point", Severity::Note, Scope::Node,
     [](const BusView& v, std::size_t i) {
         if (!OtherController(v, i))
             return false;
         const NodeTiming& bit = *v.Node(i).Bit;
         return SamplePointOutsideBand(bit.Quanta - bit.Bit.Phase2, bit.Quanta);
     },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) + ": its sample point at " + PercentText(v.Node(i).SamplePoint, 1) +
                SplitText(v, i) + " is outside " + std::to_string(MinSamplePointPercent) + " to " +
                std::to_string(MaxSamplePointPercent) + " % (CiA DS 102).";
     }},
    // SJA1000 datasheet: with SAM set the bit is sampled three times, which the timing rules here
    // do not model.
    {BusRule::ThreeSamples, "sam", Severity::Note, Scope::Node,
     [](const BusView& v, std::size_t i) { return v.Fixed(i) && v.Fixed(i)->ThreeSamples; },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) +
                ": BTR1 SAM is set, so the controller samples each bit three times; its timing is "
                "judged as sampled once (SJA1000 datasheet).";
     }},
    // ST RM0008, the bxCAN's test modes: in loop back mode the controller still drives its TX
    // pin while it takes its own frames as received, not the bus's.
    {BusRule::LoopBack, "loop-back", Severity::Error, Scope::Node,
     [](const BusView& v, std::size_t i) {
         return v.Fixed(i) && v.Fixed(i)->LoopBack && !v.Fixed(i)->Silent;
     },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) +
                ": BTR LBKM is set: in loop back mode the controller still drives its TX line, so it can "
                "disturb the bus, while it receives only its own frames (ST RM0008).";
     }},
    // In silent mode it receives the bus but sends nothing, not even an acknowledgement or an error
    // flag: it is only ever a receiver.
    {BusRule::Silent, "silent", Severity::Note, Scope::Node,
     [](const BusView& v, std::size_t i) {
         return v.Fixed(i) && v.Fixed(i)->Silent && !v.Fixed(i)->LoopBack;
     },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) +
                ": BTR SILM is set: in silent mode the controller receives the bus but never drives it, "
                "with no acknowledgement and no error flag; it is judged as a receiver only (ST RM0008).";
     }},
    // Both together: the controller is cut off from the bus, in both directions.
    {BusRule::SilentLoopBack, "silent-loop-back", Severity::Note, Scope::Node,
     [](const BusView& v, std::size_t i) { return !OnTheBus(v.Bus.Nodes[i]); },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) +
                ": BTR LBKM and SILM are set: in silent loop back mode the controller neither drives nor "
                "receives the bus, so it is not judged (ST RM0008).";
     }},
    // CAN 2.0 / ISO 11898-1, between each receiver and each transmitter.
    {BusRule::Oscillator, "oscillator", Severity::Error, Scope::Node,
     [](const BusView& v, std::size_t i) { return KeptOf(v, i) != nullptr; },
     [](const BusView& v, std::size_t i) {
         return v.Name(i) + ": with its oscillator's " + std::to_string(v.Bus.Nodes[i].OscillatorPpm) +
                " ppm no configuration of its register lets every pair it is in fit; one would with " +
                std::to_string(KeptOf(v, i)->OscillatorRoomPpm) +
                " ppm or less. It keeps recommend's answer for its own inputs (CAN 2.0 / ISO 11898-1).";
     }},
    // CAN 2.0 / ISO 11898-1: the receiver follows the transmitter while their clocks differ by no
    // more than twice its tolerance. A receiver whose round trip leaves it none says so once.
    {BusRule::Pair, "pair", Severity::Error, Scope::Pair,
     [](const BusView& v, std::size_t p) {
         const PairJudgement& pair = v.Pairs[p];
         return !pair.Fits && !RoundTripBeyondPhase1(v, pair.Receiver);
     },
     [](const BusView& v, std::size_t p) {
         const PairJudgement& pair = v.Pairs[p];
         return v.Name(pair.Receiver) + " cannot follow " + v.Name(pair.Transmitter) + ": " +
                Percent(pair.Mutual, 2) + " mutual deviation, more than the " + Percent(pair.Allowed, 3) +
                " " + v.Name(pair.Receiver) + " allows (2 x ± " + Percent(pair.Allowed / 2, 4) +
                "; CAN 2.0 / ISO 11898-1).";
     }},
    {BusRule::SamplePointSpread, "sample-point-spread", Severity::Note, Scope::Bus,
     [](const BusView& v, std::size_t) {
         double lowest = 2, highest = -1;
         for (const NodeJudgement& n : v.Nodes)
             if (n.Bit)
                 lowest = std::min(lowest, n.SamplePoint), highest = std::max(highest, n.SamplePoint);
         return highest - lowest > 0.05;
     },
     [](const BusView& v, std::size_t) {
         std::size_t lowest = 0, highest = 0;
         bool first = true;
         for (std::size_t i = 0; i < v.Nodes.size(); ++i) {
             if (!v.Node(i).Bit)
                 continue;
             if (first || v.Node(i).SamplePoint < v.Node(lowest).SamplePoint)
                 lowest = i;
             if (first || v.Node(i).SamplePoint > v.Node(highest).SamplePoint)
                 highest = i;
             first = false;
         }
         return "The sample points spread from " + PercentText(v.Node(lowest).SamplePoint, 1) + " (" +
                v.Name(lowest) + ") to " + PercentText(v.Node(highest).SamplePoint, 1) + " (" +
                v.Name(highest) + "); CiA advises the same nominal sample point on every node.";
     }},
}};

} // namespace

std::vector<BusFinding> NodeFindings(const BusDescription& bus, std::span<const NodeJudgement> nodes,
                                     std::span<const KeptRecommended> kept, std::size_t node) {
    const BusView view{bus, nodes, {}, kept};
    std::vector<BusFinding> findings;
    for (const BusRuleDefinition& row : Rules)
        if (row.Of == Scope::Node && row.Broken(view, node))
            findings.push_back({row.Rule, row.Level, std::string(row.Id), node, row.Sentence(view, node)});
    return findings;
}

std::vector<BusFinding> PairAndBusFindings(const BusDescription& bus, std::span<const NodeJudgement> nodes,
                                           std::span<const PairJudgement> pairs) {
    const BusView view{bus, nodes, pairs, {}};
    std::vector<BusFinding> findings;
    const auto run = [&](const BusRuleDefinition& row, std::size_t subject, std::size_t node) {
        if (row.Broken(view, subject))
            findings.push_back({row.Rule, row.Level, std::string(row.Id), node, row.Sentence(view, subject)});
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
