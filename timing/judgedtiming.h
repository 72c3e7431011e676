// One configuration as every output shows it: the word, what it means on its bus, and the rules
// it breaks there.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <cstdint>
#include <optional>

struct JudgedTiming {
    std::uint32_t Word;             // the whole register word, reserved bits included
    BitTimingProperties Properties; // with the bus they were computed for
    Findings Checks;

    // As WorksUpToM says. A search judges many configurations and a writer shows few, so it is
    // worked out where it is shown.
    std::optional<std::uint16_t> LongestBusM() const { return WorksUpToM(Word, Properties.Bus); }
};

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus);
