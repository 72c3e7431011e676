/*
 * Turns a calculation into the heading, findings and summary shown beside the log. LogResultOf
 * either judges a timing the caller already has or computes one, in both cases without strictness.
 * DetailsOfLog then shows that result, while RecommendationForLog starts a new search from the
 * same inputs and compares its word with the log's. Both end in one of two helpers, Judged for a
 * configuration and Blocked for none.
 */
#include "results/logdetails.h"

#include "results/combination.h"
#include "results/failureadvice.h"

#include "text/report.h"
#include "text/timingphrases.h"
#include "timing/comparison.h"
#include "timing/samplepointtarget.h"
#include "timing/timingsummary.h"

#include <utility>

namespace {

LogDetails Judged(const JudgedTiming& judged, std::string heading, char32_t decimalSeparator) {
    LogDetails details{std::move(heading), {}, SummaryLines(judged, decimalSeparator), judged};
    for (const Rule rule : judged.Checks)
        details.Findings.push_back({InfoOf(rule).Level, FindingLine(rule, judged.Properties)});
    // Without this note a timing that breaks no rule would show an empty list.
    if (judged.Checks.Empty())
        details.Findings.push_back({Severity::Note, std::string(NoFindingsText)});
    return details;
}

// The heading follows the log's own quanta choice, even when it is the recommendation that found
// nothing. The failure comes as an error and the reason as a note, with no summary and no
// configuration.
LogDetails Blocked(const LogResult& result, const std::string& failure, const std::string& why) {
    return {result.Calculated.Quants
                ? std::to_string(*result.Calculated.Quants) + " quanta, from the slider: no configuration"
                : "The automatic choice: no configuration",
            {{Severity::Error, FindingLine(Severity::Error, {}, {}, failure)},
             {Severity::Note, FindingLine(Severity::Note, {}, {}, why)}},
            {},
            std::nullopt};
}

} // namespace

// Sets the clock, the rate and the length alone; other conditions keep their defaults.
BusConditions WindowBus(const CanBitInput& input) {
    const Combination combination = CombinationOf(input);
    return {combination.Mck, combination.BitRate, combination.Dist};
}

std::optional<RecommendRequest> RequestForLog(const CanBitInput& input) {
    // A zero is turned into an empty request here, so RecommendationForLog has one test to make
    // before it searches.
    if (input.Mck == 0 || input.Baud == 0)
        return std::nullopt;
    const BusConditions bus = WindowBus(input);
    return RecommendRequest{bus, SamplePointTargetPermille(*bus.BitRate)};
}

// Judges `timing` as handed over, without computing it again.
LogResult LogResultOf(const CanBitInput& input, std::optional<std::uint8_t> quants,
                      const CanBitTiming& timing, const char* failure, std::vector<std::string> notices) {
    return {input, JudgeCalculation(CombinationOf(input), quants, timing, failure, WindowBus(input), false),
            std::move(notices)};
}

LogResult LogResultOf(const CanBitInput& input, std::optional<std::uint8_t> quants,
                      std::vector<std::string> notices) {
    return {input, Calculate(CombinationOf(input), quants, WindowBus(input), false), std::move(notices)};
}

LogDetails DetailsOfLog(const LogResult& result, char32_t decimalSeparator) {
    const CalculatedResult& calculated = result.Calculated;
    // Failure decides which half of the result counts: Judged is filled without one, Advice with
    // one.
    if (calculated.Failure == nullptr)
        return Judged(
            calculated.Judged,
            SummaryHeading(calculated.Judged.Properties.Quanta,
                           calculated.Quants ? SummaryOrigin::Slider : SummaryOrigin::AutomaticChoice),
            decimalSeparator);
    return Blocked(result, FailureExplanation(calculated.Failure, calculated.Quants), calculated.Advice);
}

LogDetails FailedDetails(std::string errorBoxText) { return {std::move(errorBoxText), {}, {}, std::nullopt}; }

LogDetails RecommendationForLog(const LogResult& result, char32_t decimalSeparator) {
    const std::optional<RecommendRequest> request = RequestForLog(result.Input);
    if (!request)
        return Blocked(result, "Recommend needs a main clock and a bit rate.",
                       "Without a main clock there is no timing to recommend.");
    Candidate best[1];
    if (Recommend(*request, best) == 0)
        return Blocked(result, "Recommend finds no configuration that passes every check.",
                       WhyNothingQualifies(*request, ClosestCandidate(*request)));
    const JudgedTiming& chosen = best[0].Judged;
    LogDetails details = Judged(chosen,
                                SummaryHeading(chosen.Properties.Quanta, SummaryOrigin::Recommendation) +
                                    ": " + CanBrText(chosen.Word),
                                decimalSeparator);
    // A failed calculation has no word to compare with, so the recommendation stands alone.
    if (result.Calculated.Failure != nullptr)
        return details;
    const JudgedTiming& fromLog = result.Calculated.Judged;
    details.Summary.push_back(fromLog.Word == chosen.Word ? "The log shows the same word."
                                                          : ComparisonText("the log's", chosen, fromLog));
    return details;
}
