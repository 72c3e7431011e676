#include "timing/busjudgement.h"

#include "calc/at91limits.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/roundtrip.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <cmath>

namespace {

// The loop delays a node's propagation segment must cover besides the cable: its own and the
// slowest other node's, there and back (the two farthest nodes are the worst pair). A node alone
// talks to one like itself, as the single-node checks assume.
std::uint32_t LoopDelaysNs(const BusDescription& bus, std::size_t node) {
    std::uint32_t slowestOther = bus.Nodes.size() == 1 ? bus.Nodes[node].LoopDelayNs : 0;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (i != node)
            slowestOther = std::max(slowestOther, bus.Nodes[i].LoopDelayNs);
    return bus.Nodes[node].LoopDelayNs + slowestOther;
}

// a < b for tolerances where an empty one is no limit at all.
Fraction Smaller(const std::optional<Fraction>& limit, const Fraction& tolerance) {
    return limit && Less(*limit, tolerance) ? *limit : tolerance;
}

RateError FixedRateError(std::int32_t ppm) { return {ppm, 1000000}; }

// One configuration of a node to choose, and what the choice weighs.
struct Choice {
    CanBrFields Fields;
    bool Fits;
    Fraction BusTolerance; // its own, as far as the other nodes let it count
    RateError Error;
    bool Noted;
    std::uint64_t SampleDistance; // |1000 x sample quanta - target x quanta|, over 1000 x quanta
    unsigned Quanta;
    Fraction Tolerance;
};

// Fitting the budget, then the bus tolerance, then the expert's order: the smaller bit-rate error,
// no note before a note, the sample point nearest the target, the larger tolerance, the larger
// SJW, more quanta, the longer propagation segment, the later sample point.
bool Better(const Choice& a, const Choice& b) {
    if (a.Fits != b.Fits)
        return a.Fits;
    if (Less(b.BusTolerance, a.BusTolerance))
        return true;
    if (Less(a.BusTolerance, b.BusTolerance))
        return false;
    const Fraction aError{a.Error.Distance(), a.Error.NominalCycles};
    const Fraction bError{b.Error.Distance(), b.Error.NominalCycles};
    if (Less(aError, bError))
        return true;
    if (Less(bError, aError))
        return false;
    if (a.Noted != b.Noted)
        return b.Noted;
    const Fraction aSample{a.SampleDistance, 1000ULL * a.Quanta};
    const Fraction bSample{b.SampleDistance, 1000ULL * b.Quanta};
    if (Less(aSample, bSample))
        return true;
    if (Less(bSample, aSample))
        return false;
    if (Less(b.Tolerance, a.Tolerance))
        return true;
    if (Less(a.Tolerance, b.Tolerance))
        return false;
    if (a.Fields.Sjw != b.Fields.Sjw)
        return a.Fields.Sjw > b.Fields.Sjw;
    if (a.Quanta != b.Quanta)
        return a.Quanta > b.Quanta;
    if (a.Fields.Prop != b.Fields.Prop)
        return a.Fields.Prop > b.Fields.Prop;
    return a.Fields.Phase1 > b.Fields.Phase1;
}

// Every configuration of the register within reach of the rate: a rate error beyond 2 % breaks
// every tolerance the register has (as the expert's search proves), so only the counts of cycles
// near the ideal are tried, each with its largest SJW.
std::optional<CanBrFields> Choose(const BusDescription& bus, std::size_t index,
                                  const std::optional<Fraction>& others, std::uint16_t targetPermille) {
    const BusNode& node = bus.Nodes[index];
    const std::uint32_t mck = *node.Mck;
    const std::uint64_t roundTripTenths =
        RoundTripTenthsNs(bus.LengthM, bus.CableDelayTenthsNsPerM, LoopDelaysNs(bus, index));
    const BusConditions conditions{
        mck, bus.BitRate, std::nullopt, node.LoopDelayNs, bus.CableDelayTenthsNsPerM, node.OscillatorPpm};
    const double ideal = static_cast<double>(mck) / bus.BitRate;
    const auto low = static_cast<std::uint64_t>(std::max(ideal * 0.98, 1.0));
    const auto high = static_cast<std::uint64_t>(ideal * 1.02) + 1;
    std::optional<Choice> best;
    for (std::uint64_t cycles = low; cycles <= high; ++cycles)
        for (unsigned quanta = At91Limits.MinQuanta; quanta <= At91Limits.MaxQuanta; ++quanta) {
            if (cycles % quanta != 0)
                continue;
            const std::uint64_t perQuantum = cycles / quanta;
            if (perQuantum < At91Limits.MinCyclesPerQuantum || perQuantum > At91Limits.MaxCyclesPerQuantum)
                continue;
            const RateError error = RateErrorOf(mck, bus.BitRate, cycles);
            // The quanta the round trip takes, exactly: what PROPAG does not cover comes out of PHASE1.
            const unsigned roundTrip = QuantaCovering(roundTripTenths, mck, perQuantum);
            for (unsigned prop = 1; prop <= At91Limits.MaxPropQuanta; ++prop) {
                for (unsigned phase1 = 1; phase1 <= At91Limits.MaxPhase1Quanta; ++phase1) {
                    if (1 + prop + phase1 + At91Limits.MinPhase2Quanta > quanta)
                        break;
                    const unsigned phase2 = quanta - 1 - prop - phase1;
                    if (phase2 > phase1 ||
                        phase2 > At91Limits.MaxPhase2Quanta) // phase2-max, or beyond the field
                        continue;
                    const CanBrFields fields{static_cast<std::uint8_t>(perQuantum - 1),
                                             static_cast<std::uint8_t>(prop - 1),
                                             static_cast<std::uint8_t>(phase1 - 1),
                                             static_cast<std::uint8_t>(phase2 - 1),
                                             static_cast<std::uint8_t>(std::min({4U, phase1, phase2}) - 1),
                                             false};
                    if (EffectivePhase1Quanta(fields, roundTrip) <= 0)
                        continue; // the round trip reaches the sample point
                    const Fraction tolerance = ToleranceOnBus(fields, roundTrip);
                    if (BeyondTolerance(tolerance, error, node.OscillatorPpm))
                        continue; // the node's own oscillator rule
                    // Beyond what the other nodes allow, a node's tolerance no longer raises the bus's.
                    const Choice choice{
                        fields,
                        !BeyondTolerance(Smaller(others, tolerance), error, node.OscillatorPpm),
                        others ? Smaller(others, tolerance) : Fraction{0, 1},
                        error,
                        HasNote(fields, roundTrip),
                        static_cast<std::uint64_t>(
                            std::llabs(1000LL * QuantaBeforeSample(fields) -
                                       static_cast<long long>(targetPermille) * quanta)),
                        quanta,
                        tolerance};
                    if (best && !Better(choice, *best))
                        continue;
                    if (Usable(CheckTiming(DescribeTiming(PackCanBr(fields), conditions))))
                        best = choice;
                }
            }
        }
    return best ? std::optional<CanBrFields>(best->Fields) : std::nullopt;
}

std::string Percent(double fraction) { return PercentText(fraction, 2); }

} // namespace

BusJudgement JudgeBus(const BusDescription& bus) {
    BusJudgement judged;
    judged.Nodes.resize(bus.Nodes.size());
    // The common target: the fixed nodes' sample point where there are any, else CiA's for the rate.
    std::uint64_t fixedSamples = 0, fixedCount = 0;
    for (const BusNode& node : bus.Nodes)
        if (node.Fixed) {
            fixedSamples += 1000ULL * (1 + node.Fixed->Prop + node.Fixed->Phase1) / node.Fixed->Quanta;
            ++fixedCount;
        }
    judged.TargetSamplePointPermille = fixedCount > 0 ? static_cast<std::uint16_t>(fixedSamples / fixedCount)
                                                      : SamplePointTargetPermille(bus.BitRate);

    // What the nodes that are not chosen here tolerate limits the bus whatever is chosen.
    std::optional<Fraction> given;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        NodeJudgement& n = judged.Nodes[i];
        const BusConditions conditions{
            node.Mck,          bus.BitRate, std::nullopt, node.LoopDelayNs, bus.CableDelayTenthsNsPerM,
            node.OscillatorPpm};
        if (node.Fixed) {
            const FixedSegments& f = *node.Fixed;
            n.Quanta = f.Quanta;
            n.SamplePoint = static_cast<double>(1 + f.Prop + f.Phase1) / f.Quanta;
            n.Tolerance = ToleranceOfSegments(f.Quanta, f.Phase1, f.Phase2, f.Sjw);
            n.RateError = FixedRateError(f.RateErrorPpm).Value();
            n.PropSegmentNs = f.Prop * 1e9 / (static_cast<double>(bus.BitRate) * f.Quanta);
        } else if (node.Word) {
            n.Judged = Judge(*node.Word, conditions);
        } else {
            continue;
        }
        if (n.Judged) {
            n.Quanta = n.Judged->Properties.Quanta;
            n.SamplePoint = n.Judged->Properties.SamplePoint;
            n.Tolerance = ToleranceOf(n.Judged->Properties.Fields);
            n.RateError = *n.Judged->Properties.BitRateError;
            n.PropSegmentNs = *n.Judged->Properties.PropSegmentNs;
        }
        given = Smaller(given, n.Tolerance);
    }
    // What each node to choose could tolerate at best; what the others allow caps what one counts.
    constexpr Fraction Unbounded{1, 1};
    std::vector<std::optional<Fraction>> most(bus.Nodes.size());
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (!bus.Nodes[i].Fixed && !bus.Nodes[i].Word)
            if (const std::optional<CanBrFields> fields =
                    Choose(bus, i, Unbounded, judged.TargetSamplePointPermille))
                most[i] = ToleranceOf(*fields);
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        if (node.Fixed || node.Word)
            continue;
        NodeJudgement& n = judged.Nodes[i];
        std::optional<Fraction> others = given;
        for (std::size_t j = 0; j < bus.Nodes.size(); ++j)
            if (j != i && most[j])
                others = Smaller(others, *most[j]);
        const std::optional<CanBrFields> fields = Choose(bus, i, others, judged.TargetSamplePointPermille);
        if (!fields) {
            judged.Findings.push_back({BusRule::NoTiming, Severity::Error, "no-timing", i,
                                       node.Name + ": no configuration of its register keeps every rule at " +
                                           std::to_string(bus.BitRate) +
                                           " bit/s and covers its round trip."});
            continue;
        }
        n.Chosen = true;
        n.Judged = Judge(PackCanBr(*fields), {node.Mck, bus.BitRate, std::nullopt, node.LoopDelayNs,
                                              bus.CableDelayTenthsNsPerM, node.OscillatorPpm});
        n.Quanta = n.Judged->Properties.Quanta;
        n.SamplePoint = n.Judged->Properties.SamplePoint;
        n.Tolerance = ToleranceOf(*fields);
        n.RateError = *n.Judged->Properties.BitRateError;
        n.PropSegmentNs = *n.Judged->Properties.PropSegmentNs;
    }

    // The bus tolerance is its weakest node's.
    bool first = true;
    for (std::size_t i = 0; i < judged.Nodes.size(); ++i)
        if (judged.Nodes[i].Quanta > 0 && (first || Less(judged.Nodes[i].Tolerance, judged.BusTolerance))) {
            judged.BusTolerance = judged.Nodes[i].Tolerance;
            judged.Weakest = i;
            first = false;
        }
    judged.Works = !first;
    judged.LongestBusM = LongestBusLengthM;
    double lowestSample = 2, highestSample = -1;
    std::size_t lowest = 0, highest = 0;
    for (std::size_t i = 0; i < judged.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        NodeJudgement& n = judged.Nodes[i];
        if (n.Quanta == 0) {
            judged.Works = false;
            continue;
        }
        const std::uint32_t loops = LoopDelaysNs(bus, i);
        n.RoundTripNs =
            static_cast<double>(RoundTripTenthsNs(bus.LengthM, bus.CableDelayTenthsNsPerM, loops)) / 10.0;
        n.CoversRoundTrip = n.PropSegmentNs >= n.RoundTripNs;
        n.LongestBusM = LongestBusCovered(n.PropSegmentNs, bus.CableDelayTenthsNsPerM, loops);
        judged.LongestBusM = std::min(judged.LongestBusM, n.LongestBusM);
        const RateError error =
            n.Judged ? RateErrorOf(*node.Mck, bus.BitRate,
                                   std::uint64_t{n.Judged->Properties.Fields.Brp + 1U} * n.Quanta)
                     : FixedRateError(node.Fixed->RateErrorPpm);
        n.Fits = !BeyondTolerance(judged.BusTolerance, error, node.OscillatorPpm);
        n.BudgetLeft = judged.BusTolerance.Value() - std::abs(n.RateError) - node.OscillatorPpm / 1e6;
        if (!n.Fits) {
            judged.Works = false;
            judged.Findings.push_back(
                {BusRule::Budget, Severity::Error, "bus-tolerance", i,
                 node.Name + ": its bit-rate error of " + Percent(std::abs(n.RateError)) +
                     " and its oscillator's " + std::to_string(node.OscillatorPpm) + " ppm (" +
                     Percent(node.OscillatorPpm / 1e6) + ") take more than the bus tolerance of " +
                     ToleranceText(judged.BusTolerance.Value()) + ", set by " +
                     bus.Nodes[judged.Weakest].Name + " (CAN 2.0 / ISO 11898-1)."});
        }
        // Bosch's bit-timing paper, ISO 11898-1: the round trip is over before the sample point;
        // what PROPAG does not cover comes out of PHASE1, exactly in quanta.
        const std::uint64_t tripTenths = RoundTripTenthsNs(bus.LengthM, bus.CableDelayTenthsNsPerM, loops);
        // A fixed node's quanta come at the bit rate times its count.
        const unsigned need =
            n.Judged ? QuantaCovering(tripTenths, *node.Mck, n.Judged->Properties.Fields.Brp + 1U)
                     : QuantaCovering(tripTenths, std::uint64_t{bus.BitRate} * n.Quanta, 1);
        const unsigned prop = n.Judged ? n.Judged->Properties.PropQuanta : node.Fixed->Prop,
                       phase1 = n.Judged ? n.Judged->Properties.Phase1Quanta : node.Fixed->Phase1;
        const std::string trip = NanosecondsText(n.RoundTripNs) + " round trip (2 x " +
                                 FixedText(bus.CableDelayTenthsNsPerM / 10.0, 1) + " ns/m x " +
                                 std::to_string(bus.LengthM) + " m, its own " +
                                 std::to_string(node.LoopDelayNs) + " ns and " +
                                 std::to_string(loops - node.LoopDelayNs) + " ns of the slowest other node)";
        if (need + 1 > prop + phase1) {
            judged.Works = false;
            judged.Findings.push_back(
                {BusRule::RoundTrip, Severity::Error, "round-trip", i,
                 node.Name + ": its " + trip + " takes " +
                     RoundTripShare(need, prop + phase1, n.PropSegmentNs / prop * (prop + phase1)) +
                     ": no quantum of phase segment 1 is left before the sample point (Bosch's bit-timing "
                     "paper, ISO 11898-1)."});
        } else if (!n.CoversRoundTrip) {
            judged.Findings.push_back(
                {BusRule::Prop, Severity::Note, "prop", i,
                 node.Name + ": its propagation segment of " + NanosecondsText(n.PropSegmentNs) +
                     " is shorter than its " + trip + ", which so takes " + std::to_string(need - prop) +
                     (need - prop == 1 ? " quantum" : " quanta") + " of phase segment 1; " +
                     (n.LongestBusM < 0 ? "PROPAG covers no length at all"
                                        : "PROPAG covers " + std::to_string(n.LongestBusM) + " m") +
                     " (AT91 datasheet, after the Bosch bit-timing rule)."});
        }
        const unsigned percent = static_cast<unsigned>(std::lround(n.SamplePoint * 1000));
        if (!n.Judged && (percent < 750 || percent > 900)) // an AT91 node has its own note
            judged.Findings.push_back({BusRule::SamplePointBand, Severity::Note, "sample-point", i,
                                       node.Name + ": its sample point at " + PercentText(n.SamplePoint, 1) +
                                           " is outside 75 to 90 % (CiA DS 102)."});
        if (n.SamplePoint < lowestSample)
            lowestSample = n.SamplePoint, lowest = i;
        if (n.SamplePoint > highestSample)
            highestSample = n.SamplePoint, highest = i;
    }
    if (highestSample - lowestSample > 0.05)
        judged.Findings.push_back({BusRule::SamplePointSpread, Severity::Note, "sample-point-spread", lowest,
                                   "The sample points spread from " + PercentText(lowestSample, 1) + " (" +
                                       bus.Nodes[lowest].Name + ") to " + PercentText(highestSample, 1) +
                                       " (" + bus.Nodes[highest].Name +
                                       "); CiA advises the same nominal sample point on every node."});
    if (judged.LongestBusM < 0)
        judged.LongestBusM = -1;
    return judged;
}

std::string BusVerdict(const BusDescription& bus, const BusJudgement& judged) {
    if (!judged.Works)
        return "The bus does not work at " + std::to_string(bus.LengthM) + " m: see the errors above.";
    return "The bus works up to " + std::to_string(judged.LongestBusM) +
           " m: " + ToleranceText(judged.BusTolerance.Value()) + ", set by " +
           bus.Nodes[judged.Weakest].Name + ".";
}
