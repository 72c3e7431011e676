// What the calculator's log shows after an action, and the judgement beside it: the details
// window and the web page show the same heading, findings and summary, in the same sentences.
#pragma once

#include "calc/canbittiming.h"
#include "results/results.h"
#include "search/recommend.h"
#include "timing/judgedtiming.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LogResult {
    CanBitInput Input;
    // The log's answer judged on the window's bus: the slider's count or none for Auto Calculate,
    // the timing or the failure ("No good result", or the limit broken: "Phase1>7") and, with a
    // failure, what recommend finds instead.
    CalculatedResult Calculated;
    std::vector<std::string> Notices; // a field computed with its default, one sentence each
};

// What the window's handlers hand over: `timing` and `failure` (nullptr: none) as CalcAuto or,
// with `quants`, CalcManual left them, judged on the window's bus.
LogResult LogResultOf(const CanBitInput& input, std::optional<std::uint8_t> quants,
                      const CanBitTiming& timing, const char* failure, std::vector<std::string> notices);

// The same computed here, as the page asks for it.
LogResult LogResultOf(const CanBitInput& input, std::optional<std::uint8_t> quants,
                      std::vector<std::string> notices);

struct DetailsFinding {
    Severity Level;
    std::string Text;
};

struct LogDetails {
    std::string Heading;
    std::vector<DetailsFinding> Findings;
    std::vector<std::string> Summary;   // empty when there is no configuration to show
    std::optional<JudgedTiming> Judged; // the configuration shown
};

// The bus the window's calculation assumes: its own delays, no oscillator stated.
BusConditions WindowBus(const CanBitInput& input);

// The search for the log's inputs; empty without a clock or a bit rate.
std::optional<RecommendRequest> RequestForLog(const CanBitInput& input);

// The log's configuration judged, or what blocks its failure and what recommend finds instead.
LogDetails DetailsOfLog(const LogResult& result, char32_t decimalSeparator);

// What stands in the details when the fields are refused or the calculation fails: the error
// box's text as the heading, and no configuration.
LogDetails FailedDetails(std::string errorBoxText);

// The best configuration for the log's inputs, and how it differs from the log's; or, when
// nothing qualifies or there is no clock or bit rate, what blocks.
LogDetails RecommendationForLog(const LogResult& result, char32_t decimalSeparator);
