// The rules a bus keeps beyond each AT91 node's own checks, one table row each (id, severity,
// test, sentence with its source), run over the nodes, the pairs and the bus as a whole once the
// judgement has computed them.
#pragma once

#include "bus/busjudgement.h"

#include <vector>

// Every bus rule broken: node rules node by node, then the pairs, then the bus.
std::vector<BusFinding> CheckBus(const BusDescription& bus, const BusJudgement& judged);

// An error of the node's own, by its checks or the bus's node rules: it cannot be on this bus
// whatever the others do.
bool HasErrorOfItsOwn(const BusDescription& bus, const BusJudgement& judged, std::size_t node);
