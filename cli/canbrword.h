// Reading a CAN_BR word back into its fields.
#pragma once

#include "cli/analysis.h"

#include <cstdint>
#include <string>
#include <vector>

struct DecodedCanBr {
    BitTimingFields Fields;
    bool SampleThrice;                 // SMP, bit 24: the bit is sampled three times
    std::vector<std::string> Problems; // why the controller cannot use the word; empty when it can
};

DecodedCanBr DecodeCanBr(std::uint32_t word);
