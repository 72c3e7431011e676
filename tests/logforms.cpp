/*
 * Judges a whole log text by returning a description of the first problem found, or an empty
 * string. LogProblem cuts the text into lines and lets their number choose the form: one line is
 * compared with the fixed failure texts, eight go to ReportProblem. There each field is parsed and
 * range-checked first, and only then are the fields checked against each other and against the
 * register word. The lines are views into the caller's text, which must outlive the check.
 */
#include "tests/logforms.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// N newlines give N + 1 lines: an empty text is one empty line, and a report with a newline at its
// end counts nine lines, not eight.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal without sign or leading zeros.
std::optional<unsigned> PlainDecimal(std::string_view text) {
    // At most nine digits, so the largest value, 999999999, cannot overflow a 32-bit unsigned.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

std::optional<unsigned> Field(std::string_view line, std::string_view label, unsigned low, unsigned high) {
    // substr shortens its result on a short line instead of throwing, and a match proves the line
    // is long enough for the cut after the label.
    if (line.substr(0, label.size()) != label)
        return std::nullopt;
    const std::optional<unsigned> value = PlainDecimal(line.substr(label.size()));
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

bool IsPercent(std::string_view text, std::string_view separator) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t at = text.find(separator);
    // Exactly two characters must follow the separator, which may be several bytes long; this also
    // makes fraction[0] and fraction[1] below exist.
    if (at == std::string_view::npos || text.size() != at + separator.size() + 2)
        return false;
    const std::string_view whole = text.substr(0, at), fraction = text.substr(at + separator.size());
    if (!PlainDecimal(whole) || *PlainDecimal(whole) > 33 || !IsDigit(fraction[0]) || !IsDigit(fraction[1]))
        return false;
    return !(negative && whole == "0" && fraction == "00"); // no sign before a zero
}

std::string ReportProblem(const std::vector<std::string_view>& lines, std::string_view separator) {
    const auto brp = Field(lines[0], "Brp: ", 1, 127);
    const auto prop = Field(lines[1], "Prop: ", 0, 7);
    const auto phase1 = Field(lines[2], "Phase1: ", 0, 7);
    const auto phase2 = Field(lines[3], "Phase2: ", 1, 7);
    const auto sjw = Field(lines[4], "Sjw: ", 0, 3);
    const auto quants = Field(lines[6], "Quants: ", 8, 25);
    // Must come before the cross-checks, which dereference all but brp's neighbours freely and
    // rely on the ranges.
    if (!brp || !prop || !phase1 || !phase2 || !sjw || !quants)
        return "a field line is malformed or out of range";
    if (lines[5].substr(0, 10) != "Error, %: " || !IsPercent(lines[5].substr(10), separator))
        return "malformed error line";
    // Prop 1, Phase1 1 and Phase2 2 give 1 + 2 + 2 + 3 = 8 quanta.
    if (1 + (*prop + 1) + (*phase1 + 1) + (*phase2 + 1) != *quants)
        return "segments do not add up to the quanta";
    if (*sjw != (*phase2 < 3 ? *phase2 : 3))
        return "SJW is not min(Phase2, 3)";
    char word[32];
    // The ranges checked above keep the fields from overlapping: Brp 11, Sjw 2, Prop 1, Phase1 1,
    // Phase2 2 give 0x000B2112.
    std::snprintf(word, sizeof word, "CAN_BR: 0x%08X",
                  *phase2 | *phase1 << 4 | *prop << 8 | *sjw << 12 | *brp << 16);
    if (lines[7] != word)
        return "CAN_BR does not match the fields";
    return "";
}

} // namespace

std::string LogProblem(std::string_view log, std::string_view decimalSeparator) {
    static constexpr std::string_view Messages[] = {"Quants<8", "Quants>25", "Brp==0",    "Brp>127",
                                                    "Prop>7",   "Phase1>7",  "Phase2==0", "Phase2>7"};
    const std::vector<std::string_view> lines = Split(log);
    if (lines.size() == 1) {
        if (lines[0] == "No good result")
            return "";
        for (const std::string_view message : Messages)
            if (lines[0] == "Error: " + std::string(message))
                return "";
        return "not a failure line: " + std::string(lines[0]);
    }
    if (lines.size() == 8)
        return ReportProblem(lines, decimalSeparator);
    return std::to_string(lines.size()) + " lines";
}

bool IsValidLog(std::string_view log, std::string_view decimalSeparator) {
    return LogProblem(log, decimalSeparator).empty();
}
