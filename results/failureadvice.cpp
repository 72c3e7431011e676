/*
 * Explains a failed calculation and searches for something better to offer. FailureAdvice runs the
 * search once with the quanta count left open and, if a count was asked for, once more held to it,
 * then joins the two answers into one text.
 */
#include "results/failureadvice.h"

#include "calc/at91limits.h"
#include "search/recommend.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingphrases.h"
#include "timing/samplepointtarget.h"

namespace {

// best[0] is read only when the search reports a find.
std::optional<Candidate> BestFor(const RecommendRequest& request) {
    Candidate best[1];
    if (Recommend(request, best) == 0)
        return std::nullopt;
    return best[0];
}

} // namespace

std::string FailureExplanation(const std::string& failure, std::optional<std::uint8_t> quants) {
    if (quants)
        return failure + ": the window's split of " + std::to_string(*quants) +
               " quanta breaks this limit of the controller.";
    return failure + ": no quanta count from " + std::to_string(At91Limits.MinQuanta) + " to " +
           std::to_string(At91Limits.MaxQuanta) + " fits the window's split within the controller's limits.";
}

std::string FailureAdvice(const BusConditions& bus, std::optional<std::uint8_t> quants) {
    // Both guards come first because the request below dereferences the bit rate; zero counts as
    // absent.
    if (!bus.Mck || *bus.Mck == 0)
        return "Without a main clock there is no timing to recommend.";
    if (!bus.BitRate || *bus.BitRate == 0)
        return "Without a bit rate there is no timing to recommend.";
    const RecommendRequest request{bus, SamplePointTargetPermille(*bus.BitRate)};
    const std::optional<Candidate> own = BestFor(request);
    // Recommend's own answer, or where it has none what blocks and what would work.
    const std::string ownText = own ? "recommend finds " + CanBrText(own->Judged.Word) + ", " +
                                          std::to_string(own->Judged.Properties.Quanta) + " quanta."
                                    : WhyNothingQualifies(request, ClosestCandidate(request));
    if (!quants)
        return ownText;
    RecommendRequest atCount = request;
    atCount.Quanta = quants;
    const std::string asked = "recommend --quants " + std::to_string(*quants);
    const std::optional<Candidate> picked = BestFor(atCount);
    // ownText closes the sentence in either of its forms, so a search that fails at the count
    // still ends in another word or in the reason there is none.
    if (!picked)
        return asked + " finds no configuration that passes every check; " + ownText;
    const BitTimingProperties& p = picked->Judged.Properties;
    const std::string pickedText = asked + " finds " + CanBrText(picked->Judged.Word) + ": sample point " +
                                   PercentText(p.SamplePoint, 1) + ", tolerance " + TolerancesText(p) +
                                   ", bit-rate error " + PercentText(*p.BitRateError, 2);
    // The open search's choice is added only when it is a different word; comparing words rather
    // than quanta also tells apart two splits of the same count.
    if (own && own->Judged.Word != picked->Judged.Word)
        return pickedText + "; " + ownText;
    return pickedText + ".";
}
