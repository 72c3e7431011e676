#include "timing/timingchecks.h"

#include "calc/at91limits.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/report.h"

#include <algorithm>
#include <cmath>

namespace {

using Properties = BitTimingProperties;

std::string Quanta(unsigned count) { return std::to_string(count) + (count == 1 ? " quantum" : " quanta"); }

// SJW <= min(4, PS1) in CAN 2.0 and ISO 11898-1, and ISO adds <= PS2. The SJW field holds no
// more than 4 quanta either.
unsigned LargestSjw(const Properties& t) {
    return std::min({At91Limits.MaxSjwQuanta, t.Phase1Quanta, t.Phase2Quanta});
}

std::string RateFacts(const Properties& t) {
    return "The real bit rate of " + FixedText(*t.BitRate, 1) + " bit/s is " +
           PercentText(std::abs(*t.BitRateError), 2) + " off the nominal " +
           std::to_string(*t.Bus.Baud * 1000U) + " bit/s";
}

std::string LongestBus(const Properties& t) {
    if (*t.MaxDistM < 0)
        return "it covers no bus at all, not even the nodes' own 2 x " + std::to_string(t.Bus.NodeDelayNs) +
               " ns";
    return "it covers at most " + std::to_string(*t.MaxDistM) + " m";
}

bool SamplePointOutsideBand(const Properties& t) {
    // Exact in integers: 100 x the quanta before the sample point against the band x quanta.
    const unsigned percentTimesQuanta = 100 * QuantaBeforeSample(t.Fields);
    return percentTimesQuanta < MinSamplePointPercent * t.Quanta ||
           percentTimesQuanta > MaxSamplePointPercent * t.Quanta;
}

// Each rule once: its id and severity, when a configuration breaks it, and what it says then.
// A rule whose inputs are unknown (no clock, no nominal rate, no length) is not broken.
struct RuleDefinition {
    RuleInfo Info;
    bool (*Broken)(const Properties&);
    std::string (*Sentence)(const Properties&);
};

constexpr std::array<RuleDefinition, RuleCount> Rules = {{
    // AT91 datasheet: the bit time is 8 to 25 quanta.
    {{"quanta", Severity::Error},
     [](const Properties& t) { return t.Quanta < At91Limits.MinQuanta || t.Quanta > At91Limits.MaxQuanta; },
     [](const Properties& t) {
         return "The bit has " + Quanta(t.Quanta) + "; the controller takes " +
                std::to_string(At91Limits.MinQuanta) + " to " + std::to_string(At91Limits.MaxQuanta) +
                " (AT91 datasheet).";
     }},
    // AT91 datasheet: BRP 0 is not allowed; a quantum is at least 2 main-clock cycles.
    {{"brp", Severity::Error},
     [](const Properties& t) { return t.Fields.Brp + 1U < At91Limits.MinCyclesPerQuantum; },
     [](const Properties&) -> std::string {
         return "BRP is 0; a time quantum needs at least " + std::to_string(At91Limits.MinCyclesPerQuantum) +
                " main-clock cycles (AT91 datasheet).";
     }},
    // CAN 2.0 / ISO 11898-1: phase segment 2 is at least the information processing time.
    {{"phase2", Severity::Error},
     [](const Properties& t) { return t.Phase2Quanta < At91Limits.MinPhase2Quanta; },
     [](const Properties&) -> std::string {
         return "PHASE2 is 0: phase segment 2 of 1 quantum is shorter than the " +
                std::to_string(At91Limits.InformationProcessingQuanta) +
                "-quanta information processing time (ISO 11898-1).";
     }},
    // AT91 datasheet: reserved bits are written as 0.
    {{"reserved", Severity::Error},
     [](const Properties& t) { return t.ReservedBits != 0; },
     [](const Properties& t) {
         return "Reserved bits " + CanBrText(t.ReservedBits) +
                " are set; the controller expects them to be 0 (AT91 datasheet).";
     }},
    // CAN 2.0 / ISO 11898-1: two nodes may differ by up to twice the tolerance, one at each end of
    // the band; a node off the nominal rate by more than that cannot talk to one that is on it.
    {{"rate", Severity::Error},
     [](const Properties& t) { return t.BitRateError && std::fabs(*t.BitRateError) > 2 * t.Tolerance; },
     [](const Properties& t) {
         return RateFacts(t) + ", more than twice the " + PercentText(t.Tolerance, 2) +
                " oscillator tolerance: no node at the nominal rate can talk to this one (CAN 2.0 / ISO "
                "11898-1).";
     }},
    // CAN 2.0 / ISO 11898-1: beyond the tolerance, but within twice it.
    {{"rate-margin", Severity::Warning},
     [](const Properties& t) {
         if (!t.BitRateError)
             return false;
         const double error = std::fabs(*t.BitRateError);
         return error > t.Tolerance && error <= 2 * t.Tolerance;
     },
     [](const Properties& t) {
         return RateFacts(t) + ", more than the " + PercentText(t.Tolerance, 2) +
                " oscillator tolerance: less than half the budget is left for the oscillators (CAN 2.0 / "
                "ISO 11898-1).";
     }},
    {{"sjw", Severity::Warning},
     [](const Properties& t) { return t.SjwQuanta > LargestSjw(t); },
     [](const Properties& t) {
         return "SJW is " + Quanta(t.SjwQuanta) + ", more than min(" +
                std::to_string(At91Limits.MaxSjwQuanta) + ", PS1 " + std::to_string(t.Phase1Quanta) +
                ", PS2 " + std::to_string(t.Phase2Quanta) + ") = " + Quanta(LargestSjw(t)) +
                " (CAN 2.0 / ISO 11898-1).";
     }},
    // CAN 2.0 / ISO 11898-1: the propagation segment covers the signal's round trip.
    {{"prop", Severity::Warning},
     [](const Properties& t) {
         return t.PropSegmentNs && t.RoundTripNs && *t.PropSegmentNs < *t.RoundTripNs;
     },
     [](const Properties& t) {
         return "The propagation segment of " + NanosecondsText(*t.PropSegmentNs) + " is " +
                NanosecondsText(*t.RoundTripNs - *t.PropSegmentNs) + " shorter than the " +
                NanosecondsText(*t.RoundTripNs) + " round trip on " + std::to_string(*t.Bus.Dist) +
                " m with " + std::to_string(t.Bus.NodeDelayNs) + " ns per node; " + LongestBus(t) +
                " (ISO 11898-1).";
     }},
    // CiA 301: sample point near 87.5 %; outside 75..90 % is worth a second look.
    {{"sample-point", Severity::Note},
     SamplePointOutsideBand,
     [](const Properties& t) {
         return "The sample point at " + PercentText(t.SamplePoint, 1) + " is outside " +
                std::to_string(MinSamplePointPercent) + " to " + std::to_string(MaxSamplePointPercent) +
                " %; CiA 301 recommends " + FixedText(CiaSamplePointPermille / 10.0, 1) + " %.";
     }},
}};

const RuleDefinition& DefinitionOf(Rule rule) { return Rules[static_cast<std::size_t>(rule)]; }

} // namespace

RuleInfo InfoOf(Rule rule) { return DefinitionOf(rule).Info; }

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
    for (std::size_t i = 0; i < RuleCount; ++i)
        if (Rules[i].Broken(timing))
            findings.Add(static_cast<Rule>(i));
    return findings;
}

bool Usable(const Findings& findings) {
    return findings.Count(Severity::Error) == 0 && findings.Count(Severity::Warning) == 0;
}

std::string FindingSentence(Rule rule, const BitTimingProperties& timing) {
    return DefinitionOf(rule).Sentence(timing);
}

std::string FindingLine(Rule rule, const BitTimingProperties& timing) {
    const RuleInfo info = InfoOf(rule);
    return std::string(SeverityName(info.Level)) + ": " + std::string(info.Id) + ": " +
           FindingSentence(rule, timing);
}
