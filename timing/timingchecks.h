// The rules a bit timing must keep to work on a real bus, and the findings of a configuration.
#pragma once

#include "calc/at91limits.h"
#include "timing/bittimingproperties.h"
#include "timing/ratebudget.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class Severity { Error, Warning, Note };

// The rule table's order: findings are reported by severity, and in this order within one.
enum class Rule {
    Quanta,        // 8 to 25 quanta per bit, at least 8 on every controller
    Brp,           // BRP 0
    Phase2,        // phase segment 2 under the information processing time
    Phase2Max,     // phase segment 2 one quantum longer than phase segment 1
    Phase2Over,    // phase segment 2 more than one quantum longer than phase segment 1
    Reserved,      // reserved bits set
    RateMax,       // a nominal rate above classical CAN's 1 Mbit/s
    Rate,          // bit-rate error beyond twice the tolerance
    Oscillator,    // bit-rate error and oscillator together beyond the tolerance
    RateMargin,    // bit-rate error alone beyond the tolerance, no oscillator stated
    PeerTolerance, // bit-rate error beyond half the tolerance: what a node at the nominal rate needs
    Sjw,           // SJW beyond min(PS1, PS2) or the controller's limit
    RoundTrip,     // the round trip leaves no quantum of phase segment 1
    Prop,          // propagation segment shorter than the round trip, phase segment 1 covering it
    SamplePoint,   // sample point outside 75..90 %
    Length,        // bus longer than CiA DS 102's table gives for the rate, or a rate beyond it
    SmpIgnored,    // SMP set where BRP 0 disables it
    ThreeSamples,  // SJA1000 SAM set: each bit sampled three times
    LoopBack,      // bxCAN LBKM set alone: it drives the bus but receives only itself
    Silent,        // bxCAN SILM set alone: a receiver only; the last
};
constexpr std::size_t RuleCount = static_cast<std::size_t>(Rule::Silent) + 1;

struct RuleInfo {
    std::string_view Id; // stable: scripts match it; one rule may hold it at two severities
    Severity Level;
    std::string_view Summary; // the rule in a few words, for help texts
};

RuleInfo InfoOf(Rule rule);

// Whether the rule judges an AT91 word, as auto, manual, table, recommend, decode, the window and
// the page do: the tool's checks. The others judge the modes of other controllers' nodes of a bus.
bool JudgesAWordAlone(Rule rule);
std::string_view SeverityName(Severity level); // "error", "warning", "note"

// The rules a configuration breaks, errors first, then warnings, then notes, each in Rule order; a
// fixed array, so checking allocates nothing.
class Findings {
  public:
    void Add(Rule rule) { Rules[Size++] = rule; }
    const Rule* begin() const { return Rules.data(); }
    const Rule* end() const { return Rules.data() + Size; }
    bool Empty() const { return Size == 0; }
    bool Has(Rule rule) const;
    std::size_t Count(Severity level) const;

  private:
    std::array<Rule, RuleCount> Rules{};
    std::size_t Size = 0;
};

// The largest SJW the sjw rule allows a split (CAN 2.0, AT91 datasheet: SJW <= min(4, PS1); ISO
// 11898-1 adds SJW <= PS2): a larger one breaks sjw, a smaller one tolerates no more.
constexpr unsigned LargestSjwOf(unsigned phase1, unsigned phase2) {
    return std::min({At91Limits.MaxSjwQuanta, phase1, phase2});
}

// ISO 11898-1: classical CAN's nominal bit rate is at most 1 Mbit/s.
constexpr std::uint32_t ClassicalCanMaxBitRate = 1000000;

// The sample-point band the note uses at every bit rate; CiA DS 102's targets lie inside it.
constexpr unsigned MinSamplePointPercent = 75;
constexpr unsigned MaxSamplePointPercent = 90;

// The sample point after `quantaBeforeSample` of `quanta` lies outside that band, exactly.
bool SamplePointOutsideBand(unsigned quantaBeforeSample, unsigned quanta);

// Every rule that judges the bit's controller, whose inputs are known: the rate rules need a
// nominal bit rate and a clock or a given error, the round-trip rules a quantum and a bus length.
Findings CheckTiming(const BitTimingProperties& timing);

// Whether the bit breaks `rule`, whatever the rule's scope.
bool Breaks(Rule rule, const BitTimingProperties& timing);

// No error and no warning: the configuration may go on a bus. Notes do not count.
bool Usable(const Findings& findings);

// The tolerance the rate rules judge with: on a bus of known length with a quantum the
// tolerance on that bus, else the bit's own.
Fraction JudgedTolerance(const BitTimingProperties& timing);

// The one sentence of a finding, with the numbers that break the rule and where it comes from.
std::string FindingSentence(Rule rule, const BitTimingProperties& timing);

// The longest bus, in whole metres up to 65535, on which the configuration breaks none of the rules
// that depend on the length and keep recommend from it (round-trip, rate, rate-margin and, with
// an oscillator stated, oscillator), at the tolerance on that length; empty without a clock, or
// when one of them breaks at 0 m.
std::optional<std::uint16_t> WorksUpToM(const BitRecord& bit, const BusConditions& bus);

// "± 0.49 % per node", and ", ± 0.24 % on this bus" where the round trip takes some of it.
std::string TolerancesText(const BitTimingProperties& timing, char32_t decimalSeparator = U'.');

// "; the standard's two conditions alone: ± 0.49 % per node", where they give other figures than
// the tool's own, which also counts the phase error in whole quanta; else empty.
std::string StandardTolerancesText(const BitTimingProperties& timing, char32_t decimalSeparator = U'.');

// The most severe of the findings, if any.
std::optional<Severity> Worst(const Findings& findings);

// "80 ns loop delay per node, 5.5 ns/m", or on a bus whose slowest other node is slower or faster
// than this one "its own 150 ns loop delay, 400 ns of the slowest other node, 5.5 ns/m": the
// delays a round trip is made of, the cable's after `joint`.
std::string DelaysText(const BusConditions& bus, std::string_view joint = ", ");

// "error: sjw: legacy: SJW is ...": a finding as one line, the node or link it is about after its
// id where there is one; a remark of no rule has no id ("note: skipped lo: ...").
std::string FindingLine(Severity level, std::string_view id, std::string_view node,
                        std::string_view sentence);
std::string FindingLine(Rule rule, const BitTimingProperties& timing, std::string_view node = {});
