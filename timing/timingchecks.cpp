#include "timing/timingchecks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::array<RuleInfo, RuleCount> Rules = {{
    {"quanta", Severity::Error},
    {"brp", Severity::Error},
    {"phase2", Severity::Error},
    {"reserved", Severity::Error},
    {"rate", Severity::Error},
    {"rate-margin", Severity::Warning},
    {"sjw", Severity::Warning},
    {"prop", Severity::Warning},
    {"sample-point", Severity::Note},
}};

} // namespace

RuleInfo InfoOf(Rule rule) { return Rules[static_cast<std::size_t>(rule)]; }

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

Findings CheckTiming(const BitTimingProperties& t) {
    Findings findings;
    // AT91 datasheet: the bit time is 8 to 25 quanta.
    if (t.Quanta < MinQuantaPerBit || t.Quanta > MaxQuantaPerBit)
        findings.Add(Rule::Quanta);
    // AT91 datasheet: BRP 0 is not allowed; a quantum is at least 2 main-clock cycles.
    if (t.Fields.Brp == 0)
        findings.Add(Rule::Brp);
    // CAN 2.0 / ISO 11898-1: phase segment 2 is at least the 2-quanta information processing time.
    if (t.Fields.Phase2 == 0)
        findings.Add(Rule::Phase2);
    // AT91 datasheet: reserved bits are written as 0.
    if (t.ReservedBits != 0)
        findings.Add(Rule::Reserved);
    // CAN 2.0 / ISO 11898-1: two nodes may differ by up to twice the tolerance, one at each end of
    // the band; a node off the nominal rate by more than that cannot talk to one that is on it.
    if (t.BitRateError) {
        const double error = std::fabs(*t.BitRateError);
        if (error > 2 * t.Tolerance)
            findings.Add(Rule::Rate);
        else if (error > t.Tolerance)
            findings.Add(Rule::RateMargin);
    }
    // CAN 2.0 / ISO 11898-1: SJW <= min(4, PHASE_SEG1), and ISO adds <= PHASE_SEG2.
    if (t.SjwQuanta > std::min({MaxSjwQuanta, t.Phase1Quanta, t.Phase2Quanta}))
        findings.Add(Rule::Sjw);
    // CAN 2.0 / ISO 11898-1: the propagation segment covers the signal's round trip.
    if (t.PropSegmentNs && t.RoundTripNs && *t.PropSegmentNs < *t.RoundTripNs)
        findings.Add(Rule::Prop);
    // CiA 301: sample point near 87.5 %; outside 75..90 % is worth a second look. Exact in integers.
    const unsigned samplePercentTimesQuanta = 100 * (1 + t.PropQuanta + t.Phase1Quanta);
    if (samplePercentTimesQuanta < MinSamplePointPercent * t.Quanta ||
        samplePercentTimesQuanta > MaxSamplePointPercent * t.Quanta)
        findings.Add(Rule::SamplePoint);
    return findings;
}

bool Usable(const Findings& findings) {
    return findings.Count(Severity::Error) == 0 && findings.Count(Severity::Warning) == 0;
}
