// What the log shows after an action, handed to the details window to judge.
#pragma once

#include "calc/canbittiming.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LogResult {
    CanBitInput Input;
    std::optional<std::uint8_t> Quants; // the slider's count; empty for Auto Calculate
    std::optional<CanBitTiming> Timing; // empty when the log shows a failure
    std::string FailureLine;            // then "No good result", or "Error: " and the limit
    std::vector<std::string> Notices;   // a field computed with its default, one sentence each
};
