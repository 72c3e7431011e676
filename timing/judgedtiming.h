// One configuration as every output shows it: the word, what it means on its bus, and the rules
// it breaks there.
#pragma once

#include "text/timingsummary.h"
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <cstdint>
#include <optional>

struct JudgedTiming {
    std::uint32_t Word;             // the whole register word, reserved bits included
    BitTimingProperties Properties; // with the bus they were computed for
    Findings Checks;
    std::optional<std::uint16_t> WorksUpToM; // as WorksUpToM says
};

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus);

// The numbers of the summary that the details window and the web page show.
SummaryFacts SummaryFactsOf(const BitTimingProperties& properties);
