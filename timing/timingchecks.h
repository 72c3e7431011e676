// The rules a bit timing must keep to work on a real bus, and the findings of a configuration.
#pragma once

#include "timing/bittimingproperties.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class Severity { Error, Warning, Note };

// In the order findings are reported.
enum class Rule {
    Quanta,      // 8 to 25 quanta per bit
    Brp,         // BRP 0
    Phase2,      // PHASE2 0
    Reserved,    // reserved bits set
    Rate,        // bit-rate error beyond twice the tolerance
    RateMargin,  // bit-rate error beyond the tolerance
    Sjw,         // SJW beyond min(4, PS1, PS2)
    Prop,        // propagation segment shorter than the round trip
    SamplePoint, // sample point outside 75..90 %
};
constexpr std::size_t RuleCount = 9;

struct RuleInfo {
    std::string_view Id; // stable: scripts match it
    Severity Level;
};

RuleInfo InfoOf(Rule rule);
std::string_view SeverityName(Severity level); // "error", "warning", "note"

// The rules a configuration breaks, in Rule order; a fixed array, so checking allocates nothing.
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

// The sample-point band the note uses (CiA 301 recommends 87.5 %; 75..90 % is the usual band).
constexpr unsigned MinSamplePointPercent = 75;
constexpr unsigned MaxSamplePointPercent = 90;
constexpr unsigned CiaSamplePointPermille = 875;

// Every rule whose inputs are known: the rate rules need a clock and a nominal bit rate, the
// propagation rule a clock and a bus length.
Findings CheckTiming(const BitTimingProperties& timing);

// No error and no warning: the configuration may go on a bus. Notes do not count.
bool Usable(const Findings& findings);

// The one sentence of a finding, with the numbers that break the rule and where it comes from.
std::string FindingSentence(Rule rule, const BitTimingProperties& timing);

// "warning: sjw: SJW is ...": a finding as one line.
std::string FindingLine(Rule rule, const BitTimingProperties& timing);
