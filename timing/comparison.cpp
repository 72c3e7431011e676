/*
 * Puts into words how one judged configuration stands against another. ComparisonText writes a
 * heading from the other's word, quanta and broken rules, then indents below it each line
 * DifferenceLines returns. Both read finished JudgedTimings, so nothing is judged again and no
 * state is kept.
 */
#include "timing/comparison.h"

#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingphrases.h"

#include <vector>

namespace {

// "breaks: phase2-max (warning), sjw (error), sample-point (note)", or "keeps every rule".
std::string FindingsInShort(const Findings& findings) {
    std::string text;
    // The separator depends on the text so far, so the first finding gets none, and an empty list
    // leaves the text empty for the test below.
    for (const Rule rule : findings)
        text += (text.empty() ? "" : ", ") + std::string(InfoOf(rule).Id) + " (" +
                std::string(SeverityName(InfoOf(rule).Level)) + ")";
    return text.empty() ? "keeps every rule" : "breaks: " + text;
}

std::vector<std::string> DifferenceLines(const BitTimingProperties& chosen,
                                         const BitTimingProperties& other) {
    std::vector<std::string> lines;
    // Compared as shown: a difference that rounds away is none to the reader.
    const auto differing = [&lines](const char* what, const std::string& mine, const std::string& theirs) {
        if (mine != theirs)
            lines.push_back(what + mine + " instead of " + theirs);
    };
    differing("sample point ", PercentText(chosen.SamplePoint, 1), PercentText(other.SamplePoint, 1));
    differing("tolerance ", TolerancesText(chosen), TolerancesText(other));
    // The error is optional, so both must hold one before either is dereferenced.
    if (chosen.BitRateError && other.BitRateError)
        differing("bit-rate error ", PercentText(*chosen.BitRateError, 2),
                  PercentText(*other.BitRateError, 2));
    // The heading ends in a colon and needs a line after it, also where two words differ only in
    // something not compared here, such as SJW with the same tolerance shown.
    if (lines.empty())
        lines.emplace_back("the same sample point, tolerance and bit-rate error");
    return lines;
}

} // namespace

std::string ComparisonText(std::string_view otherName, const JudgedTiming& chosen,
                           const JudgedTiming& other) {
    std::string text = "Against " + std::string(otherName) + " " + CanBrText(other.Word) + " (" +
                       std::to_string(other.Properties.Quanta) + " quanta), which " +
                       FindingsInShort(other.Checks) + ":";
    for (const std::string& line : DifferenceLines(chosen.Properties, other.Properties))
        text += "\n  " + line;
    return text;
}
