// What the window's answer leaves a user to do when it has none, in the words the window, the
// page and at91canbr all use.
#pragma once

#include "timing/bittimingproperties.h"

#include <cstdint>
#include <optional>
#include <string>

// "Phase1>7: the window's split of 25 quanta breaks this limit of the controller.", or for the
// automatic choice "No good result: no quanta count from 8 to 25 fits ...": why `failure` stands
// in the log.
std::string FailureExplanation(const std::string& failure, std::optional<std::uint8_t> quants);

// The timing recommend finds at the count asked, the user's own pick, then recommend's own choice
// where it differs; where recommend finds nothing, what blocks and what would work; without a
// clock or a bit rate (absent or 0), that there is nothing to recommend.
std::string FailureAdvice(const BusConditions& bus, std::optional<std::uint8_t> quants);
