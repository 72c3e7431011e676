/*
 * Puts a broken timing rule into words. FindingLine sets the rule's severity and id before the
 * sentence from FindingSentence, which picks the wording by rule and fills it from the timing and
 * the bus. Nothing is judged here: the caller passes a rule already found broken, and the optional
 * values that rule's sentence dereferences must be set.
 */
#include "cli/findingtext.h"

#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/report.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Quanta(unsigned count) { return std::to_string(count) + (count == 1 ? " quantum" : " quanta"); }

std::string RateFacts(const BitTimingProperties& t, const BusConditions& bus) {
    return "The real bit rate of " + FixedText(*t.BitRate, 1) + " bit/s is " +
           PercentText(std::abs(*t.BitRateError), 2) + " off the nominal " +
           std::to_string(*bus.Baud * 1000U) + " bit/s";
}

std::string LongestBus(const BitTimingProperties& t, const BusConditions& bus) {
    // Negative means that the delays of the two nodes alone outlast the propagation segment; 0
    // still takes the other sentence.
    if (*t.MaxDistM < 0)
        return "it covers no bus at all, not even the nodes' own 2 x " + std::to_string(bus.NodeDelayNs) +
               " ns";
    return "it covers at most " + std::to_string(*t.MaxDistM) + " m";
}

} // namespace

std::string FindingSentence(Rule rule, const BitTimingProperties& t, const BusConditions& bus) {
    switch (rule) {
    case Rule::Quanta:
        return "The bit has " + Quanta(t.Quanta) + "; the controller takes " +
               std::to_string(MinQuantaPerBit) + " to " + std::to_string(MaxQuantaPerBit) +
               " (AT91 datasheet).";
    case Rule::Brp:
        // A quantum lasts BRP + 1 main-clock cycles, so 0 is the one value below the minimum and
        // can be spelled out.
        return "BRP is 0; a time quantum needs at least 2 main-clock cycles (AT91 datasheet).";
    case Rule::Phase2:
        return "PHASE2 is 0: phase segment 2 of 1 quantum is shorter than the 2-quanta information "
               "processing "
               "time (ISO 11898-1).";
    case Rule::Reserved:
        return "Reserved bits " + CanBrText(t.ReservedBits) +
               " are set; the controller expects them to be 0 (AT91 datasheet).";
    case Rule::Rate:
        // Two nodes may each be off by the tolerance, so the budget is twice that. At a tolerance
        // of 0.50 %, an error of 0.70 % leaves 0.30 of 1.00 and is RateMargin's case; 1.20 %
        // exceeds it all and belongs here.
        return RateFacts(t, bus) + ", more than twice the " + PercentText(t.Tolerance, 2) +
               " oscillator tolerance: no node at the nominal rate can talk to this one (CAN 2.0 / ISO "
               "11898-1).";
    case Rule::RateMargin:
        return RateFacts(t, bus) + ", more than the " + PercentText(t.Tolerance, 2) +
               " oscillator tolerance: less than half the budget is left for the oscillators (CAN 2.0 / ISO "
               "11898-1).";
    case Rule::Sjw:
        // PS1 3 and PS2 2 give min(4, PS1 3, PS2 2) = 2 quanta. The 4 is plain text while the
        // result uses MaxSjwQuanta, so the two have to change together.
        return "SJW is " + Quanta(t.SjwQuanta) + ", more than min(4, PS1 " + std::to_string(t.Phase1Quanta) +
               ", PS2 " + std::to_string(t.Phase2Quanta) +
               ") = " + Quanta(std::min({MaxSjwQuanta, t.Phase1Quanta, t.Phase2Quanta})) +
               " (CAN 2.0 / ISO 11898-1).";
    case Rule::Prop:
        return "The propagation segment of " + NanosecondsText(*t.PropSegmentNs) + " is " +
               NanosecondsText(*t.RoundTripNs - *t.PropSegmentNs) + " shorter than the " +
               NanosecondsText(*t.RoundTripNs) + " round trip on " + std::to_string(*bus.Dist) + " m with " +
               std::to_string(bus.NodeDelayNs) + " ns per node; " + LongestBus(t, bus) + " (ISO 11898-1).";
    // Its sentence stands after the switch, so every path returns without a default label.
    case Rule::SamplePoint:
        break;
    }
    return "The sample point at " + PercentText(t.SamplePoint, 1) + " is outside " +
           std::to_string(MinSamplePointPercent) + " to " + std::to_string(MaxSamplePointPercent) +
           " %; CiA 301 recommends " + FixedText(CiaSamplePointPermille / 10.0, 1) + " %.";
}

std::string FindingLine(Rule rule, const BitTimingProperties& timing, const BusConditions& bus) {
    const RuleInfo info = InfoOf(rule);
    return std::string(SeverityName(info.Level)) + ": " + std::string(info.Id) + ": " +
           FindingSentence(rule, timing, bus);
}
