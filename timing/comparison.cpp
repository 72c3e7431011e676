#include "timing/comparison.h"

#include "text/quantitytext.h"
#include "text/timingphrases.h"

std::string FindingsInShort(const Findings& findings) {
    std::string text;
    for (const Rule rule : findings)
        text += (text.empty() ? "" : ", ") + std::string(InfoOf(rule).Id) + " (" +
                std::string(SeverityName(InfoOf(rule).Level)) + ")";
    return text.empty() ? "keeps every rule" : "breaks: " + text;
}

std::vector<std::string> DifferenceLines(const BitTimingProperties& chosen,
                                         const BitTimingProperties& other) {
    std::vector<std::string> lines = {"sample point " + PercentText(chosen.SamplePoint, 1) + " instead of " +
                                          PercentText(other.SamplePoint, 1),
                                      "tolerance " + ToleranceText(chosen.Tolerance) + " instead of " +
                                          ToleranceText(other.Tolerance)};
    if (chosen.BitRateError && other.BitRateError)
        lines.push_back("bit-rate error " + PercentText(*chosen.BitRateError, 2) + " instead of " +
                        PercentText(*other.BitRateError, 2));
    return lines;
}
