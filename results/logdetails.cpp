#include "results/logdetails.h"

#include "results/combination.h"
#include "results/failureadvice.h"

#include "text/report.h"
#include "text/timingphrases.h"
#include "text/timingsummary.h"
#include "timing/comparison.h"
#include "timing/samplepointtarget.h"

#include <utility>

namespace {

LogDetails Judged(const JudgedTiming& judged, std::string heading, char32_t decimalSeparator) {
    LogDetails details{
        std::move(heading), {}, SummaryLines(SummaryFactsOf(judged.Properties), decimalSeparator), judged};
    for (const Rule rule : judged.Checks)
        details.Findings.push_back({InfoOf(rule).Level, FindingLine(rule, judged.Properties)});
    if (judged.Checks.Empty())
        details.Findings.push_back({Severity::Note, std::string(NoFindingsText)});
    return details;
}

LogDetails Blocked(const LogResult& result, const std::string& failure, const std::string& why) {
    return {result.Quants ? std::to_string(*result.Quants) + " quanta, from the slider: no configuration"
                          : "The automatic choice: no configuration",
            {{Severity::Error, FindingLine(Severity::Error, {}, {}, failure)},
             {Severity::Note, FindingLine(Severity::Note, {}, {}, why)}},
            {},
            std::nullopt};
}

} // namespace

BusConditions WindowBus(const CanBitInput& input) {
    const Combination combination = CombinationOf(input);
    return {combination.Mck, combination.BitRate, combination.Dist};
}

std::optional<RecommendRequest> RequestForLog(const CanBitInput& input) {
    if (input.Mck == 0 || input.Baud == 0)
        return std::nullopt;
    const BusConditions bus = WindowBus(input);
    return RecommendRequest{bus, SamplePointTargetPermille(*bus.BitRate)};
}

LogDetails DetailsOfLog(const LogResult& result, char32_t decimalSeparator) {
    if (result.Timing) {
        const JudgedTiming judged = Judge(result.Timing->CanBr, WindowBus(result.Input));
        return Judged(judged,
                      SummaryHeading(judged.Properties.Quanta,
                                     result.Quants ? SummaryOrigin::Slider : SummaryOrigin::AutomaticChoice),
                      decimalSeparator);
    }
    return Blocked(result, FailureExplanation(result.Failure, result.Quants),
                   result.Advice ? *result.Advice : FailureAdvice(WindowBus(result.Input), result.Quants));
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
    if (!result.Timing)
        return details;
    const JudgedTiming fromLog = Judge(result.Timing->CanBr, request->Bus);
    details.Summary.push_back(fromLog.Word == chosen.Word ? "The log shows the same word."
                                                          : ComparisonText("the log's", chosen, fromLog));
    return details;
}
