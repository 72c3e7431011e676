// One configuration as every output shows it: the word, what it means on its bus, and the rules
// it breaks there.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct JudgedTiming {
    std::uint32_t Word;             // the whole register word, reserved bits included
    BitTimingProperties Properties; // with the bus they were computed for
    Findings Checks;
};

// As WorksUpToM says of a bit, at its bus's delays and with every node at the slowest
// transceiver's. A search judges many configurations and a writer shows few, so they are worked
// out where they are shown.
inline std::optional<std::uint16_t> LongestBusM(const BitTimingProperties& bit) {
    return WorksUpToM(bit.Bit, bit.Bus);
}
inline std::optional<std::uint16_t> LongestBusAtSlowestM(const BitTimingProperties& bit) {
    return WorksUpToM(bit.Bit, AtSlowestTransceivers(bit.Bus));
}

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus);

// "works up to 121 m at the delays used; 60 m at 255 ns per node (ISO 11898-2's longest), with an
// exact oscillator (--osc-ppm states yours)": how far a configuration reaches, and what that
// assumes, `oscillatorHint` saying how to state the oscillator where the bus does not. The second
// length is left out where no delay used is shorter than the slowest transceiver's.
// `works` is the LongestBusM a caller has worked out already.
std::string WorksUpToText(const BitTimingProperties& bit, std::optional<std::uint16_t> works,
                          std::string_view oscillatorHint);

// " at the delays used; 60 m at 255 ns per node (ISO 11898-2's longest)", or "none" where it
// works at no length there: what follows a length worked out at other delays. With
// `someLonger`, a node slower than that keeps its own: "at 255 ns per node, or a node's own where
// longer (...)".
std::string AtSlowestTransceiversText(std::optional<std::uint16_t> atSlowest, bool someLonger);
