#include "timing/timingchecks.h"

#include "calc/at91limits.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingphrases.h"
#include "timing/cialengths.h"
#include "timing/roundtrip.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Properties = BitTimingProperties;

bool IsAt91(const Properties& t) { return t.Bit.Kind == Controller::At91; }

// What its register calls the fields of a bit, for the sentences: "BTR1 TSEG1", "PHASE2".
struct FieldNames {
    std::string Tseg1; // the quanta before the sample point but the synchronisation quantum
    std::string Tseg2;
    std::string Sjw;
    std::string Prescaler; // empty where the bit is given in quanta
};

FieldNames FieldNamesOf(const BitRecord& bit) {
    if (const ControllerDescriptor* controller = DescriptorOf(bit.Kind))
        return {Tseg1Name(*controller), FieldName(*controller, controller->Tseg2),
                FieldName(*controller, controller->Sjw), FieldName(*controller, controller->Prescaler)};
    return {bit.Prop ? "prop and phase1 together" : "tseg1", "phase2", "SJW", ""};
}

// The largest SJW the bit's controller takes: its field's limit, none for a bit given in quanta.
std::optional<unsigned> SjwLimit(const BitRecord& bit) {
    if (const ControllerDescriptor* controller = DescriptorOf(bit.Kind))
        return controller->Sjw.Limit.Max;
    return std::nullopt;
}

// ISO 11898-1: SJW <= min(PS1, PS2); and the controller's own limit, which is 4 quanta on the AT91
// (CAN 2.0, AT91 datasheet), the SJA1000 and the bxCAN.
unsigned LargestSjw(const Properties& t) {
    return std::min({SjwLimit(t.Bit).value_or(t.SjwQuanta), t.Phase1Quanta, t.Phase2Quanta});
}

// The information processing time phase segment 2 must cover, in quanta, and who says so.
CountLimit InformationProcessing(const BitRecord& bit) {
    if (const ControllerDescriptor* controller = DescriptorOf(bit.Kind))
        return controller->InformationProcessing;
    return IsoInformationProcessing;
}

// " (BTR1 TSEG2 0)": what a register's field holds for a count, where the bit has a register.
std::string FieldValueText(const BitRecord& bit, const TimingField ControllerDescriptor::*field,
                           unsigned count) {
    const ControllerDescriptor* controller = DescriptorOf(bit.Kind);
    if (!controller)
        return "";
    const TimingField& f = controller->*field;
    return " (" + FieldName(*controller, f) + " " + std::to_string(count / f.Scale - f.Offset) + ")";
}

// " (quanta of 2 cycles of 16000000 Hz, BTR0 BRP 0)": where a register's bit-rate error comes from.
std::string PrescalerText(const Properties& t) {
    if (!t.Bit.ClockHz)
        return "";
    return " (quanta of " + std::to_string(t.Bit.CyclesPerQuantum) + " cycles of " +
           std::to_string(*t.Bit.ClockHz) + " Hz, " + FieldNamesOf(t.Bit).Prescaler + ")";
}

// " (BTR1 TSEG1 9 quanta, TSEG2 6 quanta)": the fields that set a register's sample point.
std::string SplitText(const Properties& t) {
    if (t.Bit.Kind == Controller::Fixed)
        return "";
    const FieldNames names = FieldNamesOf(t.Bit);
    return std::string(" (") + names.Tseg1 + " " + QuantaText(t.Bit.Tseg1) + ", " + names.Tseg2 + " " +
           QuantaText(t.Bit.Phase2) + ")";
}

// "The real bit rate of 499500.0 bit/s is 0.10 % off the nominal 500000 bit/s"; of a bit given in
// quanta, the error it is given.
std::string RateFacts(const Properties& t) {
    const std::string off = PercentText(std::abs(*t.BitRateError), 2) + " off the nominal " +
                            std::to_string(*t.Bus.BitRate) + " bit/s";
    if (!t.BitRate)
        return "The bit rate is given as " + off;
    return "The real bit rate of " + FixedText(*t.BitRate, 1) + " bit/s" +
           (IsAt91(t) ? "" : PrescalerText(t)) + " is " + off;
}

bool BeyondTwiceTheTolerance(const Properties& t) {
    return ::BeyondTwiceTheTolerance(JudgedTolerance(t), *t.Error);
}

// The round trip reaches the sample point: nothing of the bit's timing can be judged beyond it.
bool RoundTripBeyondPhase1(const Properties& t) {
    return t.EffectivePhase1Quanta && *t.EffectivePhase1Quanta <= 0;
}

// "an oscillator of 3125 ppm or less would fit": the most a node's oscillator may deviate here.
std::string OscillatorRoomText(std::int64_t roomPpm) {
    if (roomPpm < 0)
        return "not even an exact oscillator would fit";
    return "an oscillator of " + std::to_string(roomPpm) + " ppm or less would fit";
}

// The strongest of rate, oscillator and rate-margin is the one reported, and none where the round
// trip leaves no phase segment 1.
bool RateKnown(const Properties& t) { return t.Error && !RoundTripBeyondPhase1(t); }

std::string LongestBus(const Properties& t) {
    if (*t.MaxDistM < 0)
        return "it covers no bus at all, not even the nodes' own " +
               (t.Bus.FarNodeDelayNs
                    ? std::to_string(t.Bus.NodeDelayNs) + " + " + std::to_string(*t.Bus.FarNodeDelayNs)
                    : "2 x " + std::to_string(t.Bus.NodeDelayNs)) +
               " ns";
    return "it covers " + std::to_string(*t.MaxDistM) + " m of cable at these delays";
}

bool SamplePointOutsideBand(const Properties& t) {
    return ::SamplePointOutsideBand(At91Limits.SyncQuanta + t.Bit.Tseg1, QuantaOf(t.Bit));
}

std::string SamplePointTarget(const Properties& t) {
    if (!t.Bus.BitRate)
        return std::string("CiA DS 102 puts it at ") + SamplePointTargetsText();
    return "aim at " + SamplePointTargetText(*t.Bus.BitRate);
}

// BRP 0 makes a quantum of one cycle.
bool SmpIgnored(const Properties& t) { return t.Bit.ThreeSamples && t.Bit.CyclesPerQuantum == 1; }

// PROP falls short of the round trip, and phase segment 1 still covers the rest.
bool PropShortOfRoundTrip(const BitRecord& bit, unsigned roundTripQuanta) {
    return bit.Prop && *bit.Prop < roundTripQuanta && EffectivePhase1(bit, roundTripQuanta) > 0;
}

// "4 quanta, all of the 4 quanta of PROPAG and PHASE1 together (1001.6 ns)": what the round trip
// takes where it leaves no quantum of phase segment 1; `tseg1Name` is what the register calls
// those quanta.
std::string RoundTripShare(unsigned roundTripQuanta, unsigned tseg1Quanta, double tseg1Ns,
                           std::string_view tseg1Name) {
    return QuantaText(roundTripQuanta) + ", " + (roundTripQuanta > tseg1Quanta ? "more than" : "all of") +
           " the " + QuantaText(tseg1Quanta) + " of " + std::string(tseg1Name) + " (" +
           NanosecondsText(tseg1Ns) + ")";
}

// The bits a rule judges: those of an AT91 word, whose register the rule is about; every bit,
// whatever its controller; or another controller's, in a mode the AT91 does not have.
enum class Scope { At91Register, EveryBit, OtherModes };

bool Judges(Scope scope, const BitRecord& bit) {
    const bool at91 = bit.Kind == Controller::At91;
    return scope == Scope::EveryBit || (scope == Scope::At91Register) == at91;
}

// Each rule once: its id and severity, the bits it judges, when a bit breaks it, and what it says
// then. A rule whose inputs are unknown (no clock, no nominal rate, no length) is not broken.
struct RuleDefinition {
    Rule Id;
    RuleInfo Info;
    Scope Of;
    bool (*Broken)(const Properties&); // when a bit breaks it
    std::string (*Sentence)(const Properties&);
};

constexpr std::array<RuleDefinition, RuleCount> Rules = {{
    // AT91 datasheet: the bit time is 8 to 25 quanta. ISO 11898-1: at least 8 on every controller.
    {Rule::Quanta,
     {"quanta", Severity::Error,
      "8 to 25 quanta per bit (AT91 datasheet); at least 8 on every controller (ISO 11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) {
         if (!IsAt91(t))
             return t.Quanta < IsoMinQuanta;
         return t.Quanta < At91Limits.MinQuanta || t.Quanta > At91Limits.MaxQuanta;
     },
     [](const Properties& t) {
         if (!IsAt91(t))
             return "The bit has " + QuantaText(t.Quanta) + "; a CAN bit has at least " +
                    std::to_string(IsoMinQuanta) + " (ISO 11898-1).";
         return "The bit has " + QuantaText(t.Quanta) + "; the controller takes " +
                std::to_string(At91Limits.MinQuanta) + " to " + std::to_string(At91Limits.MaxQuanta) +
                " (AT91 datasheet).";
     }},
    // AT91 datasheet: BRP 0 is not allowed; a quantum is at least 2 main-clock cycles.
    {Rule::Brp,
     {"brp", Severity::Error, "BRP 0: a quantum under 2 main-clock cycles (AT91 datasheet)"},
     Scope::At91Register,
     [](const Properties& t) { return t.Bit.CyclesPerQuantum < At91Limits.MinCyclesPerQuantum; },
     [](const Properties&) -> std::string {
         return "BRP is 0; a time quantum needs at least " + std::to_string(At91Limits.MinCyclesPerQuantum) +
                " main-clock cycles (AT91 datasheet).";
     }},
    // Phase segment 2 is at least the information processing time: the AT91 datasheet gives it
    // as "fixed at 2 TQ", ISO 11898-1 as at most 2 quanta on every controller.
    {Rule::Phase2,
     {"phase2", Severity::Error,
      "PHASE2 0: phase segment 2 under the 2-quanta information processing time (AT91 datasheet, ISO "
      "11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) { return t.Phase2Quanta < InformationProcessing(t.Bit).Min; },
     [](const Properties& t) -> std::string {
         if (!IsAt91(t)) {
             const CountLimit ipt = InformationProcessing(t.Bit);
             return "Phase segment 2 of " + QuantaText(t.Phase2Quanta) +
                    FieldValueText(t.Bit, &ControllerDescriptor::Tseg2, t.Phase2Quanta) +
                    " is shorter than the information processing time of " + QuantaText(ipt.Min) + " (" +
                    ipt.Source + ").";
         }
         return "PHASE2 is 0: phase segment 2 of 1 quantum is shorter than the information processing time, "
                "which the AT91 datasheet gives as fixed at " +
                std::to_string(At91Limits.InformationProcessingQuanta) + " TQ.";
     }},
    // AT91 datasheet, CAN bit timing configuration: phase segment 2 "may not be more than the
    // length of Phase Segment 1". Its own worked example gives it one quantum more for an odd
    // remainder, and the window follows that example: a warning there, an error beyond it.
    {Rule::Phase2Max,
     {"phase2-max", Severity::Warning,
      "phase segment 2 one quantum longer than phase segment 1 (AT91 datasheet; its worked example does "
      "it for an odd remainder)"},
     Scope::At91Register,
     [](const Properties& t) { return t.Phase2Quanta == t.Phase1Quanta + 1; },
     [](const Properties& t) {
         return "Phase segment 2 of " + QuantaText(t.Phase2Quanta) + " is longer than phase segment 1 of " +
                QuantaText(t.Phase1Quanta) +
                "; it may not be more than phase segment 1 (AT91 datasheet, CAN bit timing configuration), "
                "although the datasheet's own worked example gives it one quantum more for an odd remainder.";
     }},
    {Rule::Phase2Over,
     {"phase2-max", Severity::Error,
      "phase segment 2 more than one quantum longer than phase segment 1 (AT91 datasheet)"},
     Scope::At91Register,
     [](const Properties& t) { return t.Phase2Quanta > t.Phase1Quanta + 1; },
     [](const Properties& t) {
         return "Phase segment 2 of " + QuantaText(t.Phase2Quanta) + " is " +
                QuantaText(t.Phase2Quanta - t.Phase1Quanta) + " longer than phase segment 1 of " +
                QuantaText(t.Phase1Quanta) +
                "; it may not be more than phase segment 1 (AT91 datasheet, CAN bit timing configuration), "
                "and the datasheet's worked example gives it one quantum more only for an odd remainder.";
     }},
    // AT91 datasheet: reserved bits are written as 0.
    {Rule::Reserved,
     {"reserved", Severity::Error, "reserved bits set (AT91 datasheet)"},
     Scope::At91Register,
     [](const Properties& t) { return t.Bit.UnusedBits != 0; },
     [](const Properties& t) {
         return "Reserved bits " + CanBrText(t.Bit.UnusedBits) +
                " are set; the controller expects them to be 0 (AT91 datasheet).";
     }},
    // ISO 11898-1: classical CAN runs at 1 Mbit/s at most; faster data phases are CAN FD's.
    {Rule::RateMax,
     {"rate-max", Severity::Error, "a nominal rate above classical CAN's 1 Mbit/s (ISO 11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) { return t.Bus.BitRate && *t.Bus.BitRate > ClassicalCanMaxBitRate; },
     [](const Properties& t) -> std::string {
         return "The nominal rate of " + KilobitsText(*t.Bus.BitRate) + " kbit/s is above classical CAN's " +
                KilobitsText(ClassicalCanMaxBitRate) +
                " kbit/s (ISO 11898-1); no node of classical CAN talks at it.";
     }},
    // CAN 2.0 / ISO 11898-1: two nodes may differ by up to twice the tolerance, one at each end of
    // the band; a node off the nominal rate by more than that cannot talk to one that is on it.
    {Rule::Rate,
     {"rate", Severity::Error,
      "|bit-rate error| > 2 x tolerance: no node at the nominal rate can talk to this one (CAN 2.0 / ISO "
      "11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) { return RateKnown(t) && BeyondTwiceTheTolerance(t); },
     [](const Properties& t) {
         return RateFacts(t) + ", more than twice the oscillator tolerance of " + TolerancesText(t) +
                ": no node at the nominal rate can talk to this one (CAN 2.0 / ISO 11898-1).";
     }},
    // CAN 2.0 / ISO 11898-1: the node's own bit-rate error and its oscillator's deviation together
    // must stay within the tolerance.
    {Rule::Oscillator,
     {"oscillator", Severity::Error,
      "with --osc-ppm: |bit-rate error| + oscillator > tolerance (CAN 2.0 / ISO 11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) {
         return RateKnown(t) && t.Bus.OscillatorPpm && !BeyondTwiceTheTolerance(t) &&
                BeyondTolerance(JudgedTolerance(t), *t.Error, *t.Bus.OscillatorPpm);
     },
     [](const Properties& t) {
         const double oscillator = *t.Bus.OscillatorPpm / 1e6;
         return "The bit-rate error of " + PercentText(std::abs(*t.BitRateError), 2) +
                " and the oscillator's " + std::to_string(*t.Bus.OscillatorPpm) + " ppm (" +
                PercentText(oscillator, 2) + ") add up to " +
                PercentText(std::abs(*t.BitRateError) + oscillator, 2) +
                ", more than the oscillator tolerance of " + TolerancesText(t) +
                " (CAN 2.0 / ISO 11898-1); " +
                OscillatorRoomText(t.OscillatorBudgetOnBusPpm ? *t.OscillatorBudgetOnBusPpm
                                                              : *t.OscillatorBudgetPpm) +
                ".";
     }},
    // CAN 2.0 / ISO 11898-1: without a stated oscillator, the bit-rate error alone may not spend
    // the whole tolerance.
    {Rule::RateMargin,
     {"rate-margin", Severity::Warning,
      "without --osc-ppm: |bit-rate error| > tolerance, no budget left for the oscillator"},
     Scope::EveryBit,
     [](const Properties& t) {
         return RateKnown(t) && !t.Bus.OscillatorPpm && !BeyondTwiceTheTolerance(t) &&
                BeyondTolerance(JudgedTolerance(t), *t.Error, 0);
     },
     [](const Properties& t) {
         return RateFacts(t) + ", more than the oscillator tolerance of " + TolerancesText(t) +
                ": this node has no budget left for its oscillator (CAN 2.0 / ISO 11898-1).";
     }},
    // CAN 2.0 / ISO 11898-1's pair rule, |e_T - e_R| + osc_T + osc_R <= 2 x tol_R: a node off the
    // nominal rate by more than half its tolerance leaves its peers less than their own half.
    {Rule::PeerTolerance,
     {"peer-tolerance", Severity::Note,
      "|bit-rate error| > tolerance / 2: the tolerance a node at the nominal rate needs to follow it (CAN "
      "2.0 / ISO 11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) {
         return RateKnown(t) && !BeyondTwiceTheTolerance(t) &&
                !LeavesHalfTheTolerance(JudgedTolerance(t), *t.Error);
     },
     [](const Properties& t) {
         // The peer's oscillator is taken as this node's, the one deviation stated.
         const double oscillator = t.Bus.OscillatorPpm.value_or(0) / 1e6;
         const double needed = (std::abs(*t.BitRateError) + 2 * oscillator) / 2;
         return "The bit-rate error of " + PercentText(std::abs(*t.BitRateError), 2) +
                " is more than half the oscillator tolerance of " + TolerancesText(t) +
                ": a node at the nominal rate follows this one only with a tolerance of ± " +
                PercentText(needed, 2) + " or more" +
                (t.Bus.OscillatorPpm
                     ? ", both oscillators at " + std::to_string(*t.Bus.OscillatorPpm) + " ppm"
                     : " with exact oscillators, more by half of each one's deviation") +
                " (|e_T - e_R| + osc_T + osc_R <= 2 x tol_R, CAN 2.0 / ISO 11898-1).";
     }},
    // ISO 11898-1: SJW <= min(PS1, PS2), within the controller's own limit.
    {Rule::Sjw,
     {"sjw", Severity::Error,
      "SJW > min(PS1, PS2) or the controller's limit, 4 on the AT91 (CAN 2.0, AT91 datasheet, ISO 11898-1)"},
     Scope::EveryBit,
     [](const Properties& t) { return t.SjwQuanta > LargestSjw(t); },
     [](const Properties& t) {
         if (IsAt91(t))
             return "SJW is " + QuantaText(t.SjwQuanta) + ", more than min(" +
                    std::to_string(At91Limits.MaxSjwQuanta) + ", PS1 " + std::to_string(t.Phase1Quanta) +
                    ", PS2 " + std::to_string(t.Phase2Quanta) + ") = " + QuantaText(LargestSjw(t)) +
                    " (CAN 2.0 and the AT91 datasheet: SJW <= min(4, PS1); ISO 11898-1 adds SJW <= PS2).";
         const std::optional<unsigned> limit = SjwLimit(t.Bit);
         const FieldNames names = FieldNamesOf(t.Bit);
         std::string sources = "ISO 11898-1: SJW <= min(PS1, PS2)";
         if (!t.Bit.Prop)
             sources += ", PS1 being " + names.Tseg1 + " less the " + QuantaText(IsoMinPropQuanta) +
                        " the propagation segment takes at least";
         if (limit)
             sources += "; " + std::string(DescriptorOf(t.Bit.Kind)->Sjw.Limit.Source) + ": up to " +
                        QuantaText(*limit);
         return names.Sjw + " is " + QuantaText(t.SjwQuanta) + ", more than min(" +
                (limit ? std::to_string(*limit) + ", " : std::string()) + "PS1 " +
                std::to_string(t.Phase1Quanta) + ", PS2 " + std::to_string(t.Phase2Quanta) +
                ") = " + QuantaText(LargestSjw(t)) + " (" + sources + ").";
     }},
    // Bosch's bit-timing paper, ISO 11898-1: the bit is sampled after the round trip, twice the
    // cable and the loop delay of the nodes; what PROP does not cover comes out of phase segment 1.
    {Rule::RoundTrip,
     {"round-trip", Severity::Error,
      "the round trip leaves no quantum of phase segment 1 before the sample point (Bosch, ISO 11898-1)"},
     Scope::EveryBit,
     RoundTripBeyondPhase1,
     [](const Properties& t) {
         return "The " + NanosecondsText(*t.RoundTripNs) + " round trip on " + std::to_string(*t.Bus.Dist) +
                " m with " + DelaysText(t.Bus, " and ") + " takes " +
                RoundTripShare(*t.RoundTripQuanta, t.Bit.Tseg1, t.Bit.Tseg1 * *t.QuantumNs,
                               FieldNamesOf(t.Bit).Tseg1) +
                ": no quantum of phase segment 1 is left before the sample point. That quantum is the "
                "margin arbitration and the acknowledgement need, where a node sees the other's bit a "
                "round trip late, up to a quantum later still after the other's synchronisation, and "
                "drifting until the next edge (Bosch's bit-timing paper, ISO 11898-1).";
     }},
    // AT91 datasheet, after Bosch's bit-timing rule: PROPAG covers the round trip. Where it falls
    // short and PHASE1 covers the rest, the bus works with less tolerance: a note. Only a bit with
    // a propagation segment of its own can break it.
    {Rule::Prop,
     {"prop", Severity::Note,
      "propagation segment shorter than the round trip, which takes quanta of phase segment 1 (AT91 "
      "datasheet, Bosch)"},
     Scope::EveryBit,
     [](const Properties& t) { return t.RoundTripQuanta && PropShortOfRoundTrip(t.Bit, *t.RoundTripQuanta); },
     [](const Properties& t) {
         const bool at91 = IsAt91(t);
         return "The propagation segment of " + NanosecondsText(*t.PropSegmentNs) + " is " +
                NanosecondsText(*t.RoundTripNs - *t.PropSegmentNs) + " shorter than the " +
                NanosecondsText(*t.RoundTripNs) + " round trip on " + std::to_string(*t.Bus.Dist) +
                " m with " + DelaysText(t.Bus, " and ") + ", so the round trip takes " +
                QuantaText(*t.RoundTripQuanta - t.PropQuanta) + " of phase segment 1; " +
                (at91 ? "the AT91 datasheet's method puts the round trip in PROPAG, and "
                      : "Bosch's bit-timing paper puts the round trip in the propagation segment, and ") +
                LongestBus(t) + ". The tolerance on this bus is " + ToleranceText(t.ToleranceOnBus->Value()) +
                " against the configuration's own " + ToleranceText(t.Tolerance.Value()) +
                (at91 ? " (AT91 datasheet, after the Bosch bit-timing rule)."
                      : " (Bosch's bit-timing paper).");
     }},
    // CiA DS 102: the target of the rate; outside 75..90 % is worth a second look at any rate.
    {Rule::SamplePoint,
     {"sample-point", Severity::Note,
      "sample point outside 75..90 %, at every rate (CiA DS 102 targets inside it)"},
     Scope::EveryBit,
     SamplePointOutsideBand,
     [](const Properties& t) {
         return "The sample point at " + PercentText(t.SamplePoint, 1) + (IsAt91(t) ? "" : SplitText(t)) +
                " is outside " + std::to_string(MinSamplePointPercent) + " to " +
                std::to_string(MaxSamplePointPercent) + " %; " + SamplePointTarget(t) + ".";
     }},
    // CiA DS 102's bit-timing table gives each rate the longest bus it is meant for; the timing is
    // still judged at the length given.
    {Rule::Length,
     {"length", Severity::Note, "bus longer than CiA DS 102's table gives for the rate"},
     Scope::EveryBit,
     [](const Properties& t) {
         // Beyond the table's fastest rate, classical CAN's own, rate-max says what is wrong.
         if (!t.Bus.Dist || !t.Bus.BitRate)
             return false;
         const std::optional<CiaLength> row = CiaLengthFor(*t.Bus.BitRate);
         return row && *t.Bus.Dist > row->LengthM;
     },
     [](const Properties& t) -> std::string {
         const std::string rate = KilobitsText(*t.Bus.BitRate) + " kbit/s";
         const std::optional<CiaLength> row = CiaLengthFor(*t.Bus.BitRate);
         const std::string listed = KilobitsText(row->BitRate) + " kbit/s";
         return "The bus of " + std::to_string(*t.Bus.Dist) + " m is longer than the " +
                std::to_string(row->LengthM) + " m CiA DS 102's bit-timing table gives for " + listed +
                (row->BitRate == *t.Bus.BitRate ? "" : ", the listed rate at or above " + rate) +
                "; the timing is judged at the length given (CiA DS 102).";
     }},
    // AT91 datasheet: "SMP Sampling mode is automatically disabled if BRP = 0".
    {Rule::SmpIgnored,
     {"smp", Severity::Note, "SMP set with BRP 0, which disables it (AT91 datasheet)"},
     Scope::At91Register,
     SmpIgnored,
     [](const Properties&) -> std::string {
         return "SMP is set, but with BRP 0 the controller samples each bit once: \"SMP Sampling mode is "
                "automatically disabled if BRP = 0\" (AT91 datasheet).";
     }},
    // SJA1000 datasheet: with SAM set the bit is sampled three times, which the timing rules here
    // do not model.
    {Rule::ThreeSamples,
     {"sam", Severity::Note, "SJA1000 BTR1 SAM set: each bit sampled three times (SJA1000 datasheet)"},
     Scope::OtherModes,
     [](const Properties& t) { return t.Bit.ThreeSamples; },
     [](const Properties&) -> std::string {
         return "BTR1 SAM is set, so the controller samples each bit three times; its timing is judged as "
                "sampled once (SJA1000 datasheet).";
     }},
    // ST RM0008, the bxCAN's test modes: in loop back mode the controller still drives its TX
    // pin while it takes its own frames as received, not the bus's.
    {Rule::LoopBack,
     {"loop-back", Severity::Error,
      "bxCAN BTR LBKM set: it drives the bus but receives only itself (ST RM0008)"},
     Scope::OtherModes,
     [](const Properties& t) { return t.Bit.LoopBack && !t.Bit.Silent; },
     [](const Properties&) -> std::string {
         return "BTR LBKM is set: in loop back mode the controller still drives its TX line, so it can "
                "disturb "
                "the bus, while it receives only its own frames (ST RM0008).";
     }},
    // In silent mode it receives the bus but sends nothing, not even an acknowledgement or an error
    // flag: it is only ever a receiver.
    {Rule::Silent,
     {"silent", Severity::Note, "bxCAN BTR SILM set: a receiver only (ST RM0008)"},
     Scope::OtherModes,
     [](const Properties& t) { return t.Bit.Silent && !t.Bit.LoopBack; },
     [](const Properties&) -> std::string {
         return "BTR SILM is set: in silent mode the controller receives the bus but never drives it, with "
                "no "
                "acknowledgement and no error flag; it is judged as a receiver only (ST RM0008).";
     }},
}};

static_assert(CiaLengths.front().BitRate == ClassicalCanMaxBitRate,
              "CiA DS 102's table ends at classical CAN's fastest rate, so rate-max takes over from length");

// Each row carries its rule, in the enum's order, says how it is broken, and what it says then.
constexpr bool RowsInRuleOrder() {
    for (std::size_t i = 0; i < Rules.size(); ++i) {
        const RuleDefinition& row = Rules[i];
        if (static_cast<std::size_t>(row.Id) != i || row.Broken == nullptr || row.Sentence == nullptr)
            return false;
    }
    return true;
}
static_assert(RowsInRuleOrder(), "the rule table holds one complete row per Rule, in the enum's order");

const RuleDefinition& DefinitionOf(Rule rule) { return Rules[static_cast<std::size_t>(rule)]; }

// The rules that depend on the bus's length and keep recommend from a configuration.
constexpr Rule LengthRules[] = {Rule::RoundTrip, Rule::Rate, Rule::Oscillator, Rule::RateMargin};

} // namespace

bool SamplePointOutsideBand(unsigned quantaBeforeSample, unsigned quanta) {
    // Exact in integers: 100 x the quanta before the sample point against the band x quanta.
    const unsigned percentTimesQuanta = 100 * quantaBeforeSample;
    return percentTimesQuanta < MinSamplePointPercent * quanta ||
           percentTimesQuanta > MaxSamplePointPercent * quanta;
}

RuleInfo InfoOf(Rule rule) { return DefinitionOf(rule).Info; }

bool JudgesAWordAlone(Rule rule) { return DefinitionOf(rule).Of != Scope::OtherModes; }

std::string_view SeverityName(Severity level) {
    switch (level) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        break;
    }
    return "note";
}

bool Findings::Has(Rule rule) const { return std::find(begin(), end(), rule) != end(); }

std::size_t Findings::Count(Severity level) const {
    return static_cast<std::size_t>(
        std::count_if(begin(), end(), [level](Rule rule) { return InfoOf(rule).Level == level; }));
}

Findings CheckTiming(const BitTimingProperties& timing) {
    Findings findings;
    // The most severe first; within a severity, the table's order.
    for (const Severity level : {Severity::Error, Severity::Warning, Severity::Note})
        for (const RuleDefinition& row : Rules)
            if (Judges(row.Of, timing.Bit) && row.Info.Level == level && row.Broken(timing))
                findings.Add(row.Id);
    return findings;
}

bool Breaks(Rule rule, const BitTimingProperties& timing) { return DefinitionOf(rule).Broken(timing); }

Fraction JudgedTolerance(const BitTimingProperties& t) { return t.ToleranceOnBus.value_or(t.Tolerance); }

bool Usable(const Findings& findings) {
    return findings.Count(Severity::Error) == 0 && findings.Count(Severity::Warning) == 0;
}

std::optional<std::uint16_t> WorksUpToM(const BitRecord& bit, const BusConditions& bus) {
    if (!bit.ClockHz)
        return std::nullopt;
    const std::uint32_t clock = *bit.ClockHz;
    const auto blocks = [&](std::uint64_t length) {
        BusConditions at = bus;
        at.Dist = static_cast<std::uint16_t>(length);
        const Properties t = DescribeBit(bit, at);
        return std::any_of(std::begin(LengthRules), std::end(LengthRules),
                           [&](Rule rule) { return DefinitionOf(rule).Broken(t); });
    };
    // The rules read the length only through the quanta the round trip takes, and once broken
    // they stay broken on every longer bus. So they are judged once a count of quanta: on the
    // longest bus whose round trip takes no more.
    const std::uint32_t cyclesPerQuantum = bit.CyclesPerQuantum;
    if (blocks(0))
        return std::nullopt;
    for (std::uint64_t quanta = RoundTripQuantaOf(0, bus, clock, cyclesPerQuantum);;) {
        const std::uint64_t works = LongestBusWithin(quanta, bus, clock, cyclesPerQuantum);
        if (works >= static_cast<std::uint64_t>(LongestBusLengthM) || blocks(works + 1))
            return static_cast<std::uint16_t>(works);
        quanta = RoundTripQuantaOf(static_cast<std::uint16_t>(works + 1), bus, clock, cyclesPerQuantum);
    }
}

std::string TolerancesText(const BitTimingProperties& t, char32_t decimalSeparator) {
    return ToleranceText(t.Tolerance.Value(), ValueOf(t.ToleranceOnBus), decimalSeparator);
}

std::string StandardTolerancesText(const BitTimingProperties& t, char32_t decimalSeparator) {
    const std::string standard =
        ToleranceText(t.StandardTolerance.Value(), ValueOf(t.StandardToleranceOnBus), decimalSeparator);
    if (standard == TolerancesText(t, decimalSeparator))
        return "";
    return "; the standard's two conditions alone: " + standard;
}

std::optional<Severity> Worst(const Findings& findings) {
    // Findings come most severe first.
    if (findings.Empty())
        return std::nullopt;
    return InfoOf(*findings.begin()).Level;
}

std::string FindingSentence(Rule rule, const BitTimingProperties& timing) {
    return DefinitionOf(rule).Sentence(timing);
}

std::string FindingLine(Severity level, std::string_view id, std::string_view node,
                        std::string_view sentence) {
    std::string line(SeverityName(level));
    for (const std::string_view part : {id, node, sentence})
        if (!part.empty())
            line.append(": ").append(part);
    return line;
}

std::string FindingLine(Rule rule, const BitTimingProperties& timing, std::string_view node) {
    const RuleInfo info = InfoOf(rule);
    return FindingLine(info.Level, info.Id, node, FindingSentence(rule, timing));
}

std::string DelaysText(const BusConditions& bus, std::string_view joint) {
    if (!bus.FarNodeDelayNs || *bus.FarNodeDelayNs == bus.NodeDelayNs)
        return DelaysText(bus.NodeDelayNs, bus.CableDelayTenthsNsPerM, joint);
    return "its own " + std::to_string(bus.NodeDelayNs) + " ns loop delay, " +
           std::to_string(*bus.FarNodeDelayNs) + " ns of the slowest other node" + std::string(joint) +
           FixedText(bus.CableDelayTenthsNsPerM / 10.0, 1) + " ns/m";
}
