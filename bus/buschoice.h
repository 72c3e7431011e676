// The timings this tool chooses for the nodes of a bus whose registers are not given.
#pragma once

#include "bus/busdescription.h"
#include "bus/pairrule.h"
#include "search/registersearch.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A node whose timing is not chosen here, as the choice sees it.
struct HeldNode {
    PairSide Side;
    Fraction ToleranceOnBus;
    bool Drives = true; // false: a receiver only, never a pair's transmitter
};

// A free node whose oscillator fits no configuration beside the others: it keeps recommend's
// answer for its own inputs, and the most its oscillator could deviate for some configuration
// to fit, in whole ppm (negative: not even a perfect one would do).
struct KeptRecommended {
    std::size_t Node;
    std::int64_t OscillatorRoomPpm;
};

struct BusChoice {
    std::vector<std::optional<RegisterWords>> Words; // a free node's chosen register; empty else
    std::size_t Passes = 0;                          // over the free nodes after the start
    bool MovedTogether = false;                      // some free nodes were alike and moved as one
    std::size_t MovedInTwos = 0;                     // times two free nodes moved at once
    std::vector<KeptRecommended> Kept;
};

// The request that chooses the register of a node with a clock, as recommend would: its
// controller, that clock, the node's conditions on the bus and the target.
RegisterRequest RegisterRequestOf(const BusDescription& bus, std::size_t node, std::uint16_t targetPermille);

// What a free node's register words mean on the bus, at its clock.
BitTimingProperties DescribeChosen(const BusDescription& bus, std::size_t node, const RegisterWords& words);

// Each free node's configuration, of an AT91 or a named controller: no error or warning of its own; then the
// fewest of its pairs that fail, the smallest largest shortfall; then recommend's order with the sample point
// nearest `targetPermille` and the margin of its worst pair as receiver in place of the
// tolerance. Every free node starts from its best alone; then, in file order, each takes its best
// with the others held, until a pass changes nothing, at most one pass per free node. Where pairs
// still fail, two free nodes at a time try every two of their rate errors and move together when
// that fails fewer pairs, and the passes resume. Free nodes of identical inputs move as one; a
// free node whose oscillator fits beside no configuration of the given nodes keeps recommend's
// answer. A pair with a node that does not move that fails whatever configuration the free node
// takes steers nothing: it counts neither as fitted nor as shortfall. `held[i]` is empty for the
// free nodes and for those without a timing. A free node that has no configuration keeping its
// own rules gets none.
BusChoice ChooseTimings(const BusDescription& bus, const std::vector<std::optional<HeldNode>>& held,
                        std::uint16_t targetPermille);
