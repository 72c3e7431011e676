// What several writers and the details say of a configuration, each worded here once: the
// tolerance, what the bit-rate error leaves for the oscillator, the delays assumed, and the
// verdicts that carry no number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "± 0.49 % per node"
std::string ToleranceText(double tolerance, char32_t decimalSeparator = U'.');

// "± 0.49 % per node, ± 0.24 % on this bus": the configuration's own tolerance, and the one on
// the bus where that is known and reads otherwise.
std::string ToleranceText(double tolerance, std::optional<double> onBus, char32_t decimalSeparator = U'.');

// "the bit-rate error leaves ± 0.44 %, 4400 ppm, for the oscillator", for a budget of 0 ppm or
// more.
std::string OscillatorLeftText(std::int64_t budgetPpm, char32_t decimalSeparator = U'.');

// "80 ns loop delay per node, 5.5 ns/m", the two joined by `joint`.
std::string DelaysText(std::uint32_t nodeDelayNs, std::uint32_t cableDelayTenthsNsPerM,
                       std::string_view joint = ", ", char32_t decimalSeparator = U'.');

// Where recommend finds nothing.
constexpr std::string_view NothingQualifiesText = "no configuration passes every check";

// Where a configuration breaks no rule.
constexpr std::string_view NoFindingsText = "No findings: every bit-timing rule holds.";

// A phrase as a sentence begins: its first letter in upper case.
std::string SentenceStart(std::string_view phrase);
