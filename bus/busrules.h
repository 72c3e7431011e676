// What a bus judges beyond each node's bit: the rules that need the bus (a node it found no timing
// for, or that is off it, or whose oscillator fits nowhere), two nodes (the pair rule) or every
// node (the spread of the sample points), one table row each (id, severity, test, sentence with
// its source); a node's as soon as its bit is known, the pairs' and the bus's once every node has
// one.
#pragma once

#include "bus/buschoice.h"
#include "bus/busdescription.h"
#include "bus/nodejudgement.h"

#include <cstddef>
#include <span>
#include <vector>

// What `node`'s bit breaks on this bus in the bus's words, then the bus's rules of a node it
// breaks, in table order; `kept` names the free nodes that keep recommend's answer for want of
// room for their oscillator.
std::vector<BusFinding> NodeFindings(const BusDescription& bus, std::span<const NodeJudgement> nodes,
                                     std::span<const KeptRecommended> kept, std::size_t node);

// The pair rules broken, pair by pair, then the bus's own.
std::vector<BusFinding> PairAndBusFindings(const BusDescription& bus, std::span<const NodeJudgement> nodes,
                                           std::span<const PairJudgement> pairs);

// An error of the node's own, by its checks or by the bus's rules of a node: it cannot be on this
// bus whatever the others do.
bool HasErrorOfItsOwn(const NodeJudgement& node, const std::vector<BusFinding>& nodeFindings);
