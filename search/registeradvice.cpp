/*
 * Turns the top result of the register search into one clause, or says that no register value
 * qualifies.
 */
#include "search/registeradvice.h"

#include "text/quantitytext.h"
#include "text/registerwordstext.h"

// Bus.BitRate and Controller must be set, as both are dereferenced here; Bus.Dist may be empty,
// and the failure clause then names no length.
std::string RegisterThatWouldWork(const RegisterRequest& request) {
    const std::string at = "at its " + std::to_string(request.ClockHz) + " Hz clock ";
    const std::string rate = KilobitsText(*request.Bus.BitRate) + " kbit/s";
    const std::vector<RegisterChoice> best = RecommendRegister(request, 1);
    if (best.empty())
        return at + "no value of its register keeps every rule at " + rate +
               (request.Bus.Dist ? " on " + std::to_string(*request.Bus.Dist) + " m" : "");
    const BitTimingProperties& bit = best.front().Properties;
    // Exactness comes from Difference, not the rounded percentage, so an error too small for two
    // decimals is not called exact.
    const std::string error = bit.Error->Difference == 0
                                  ? " exactly"
                                  : std::string(" with a ") + (*bit.BitRateError > 0 ? "+" : "") +
                                        PercentText(*bit.BitRateError, 2) + " bit-rate error";
    return at + RegisterWordsText(*request.Controller, best.front().Words) + " keeps its own rules: " + rate +
           error + " at " + PercentText(bit.SamplePoint, 1);
}
