/*
 * Narrows a whole bus to what one node's own checks take in, and filters the findings that come
 * out of them.
 */
#include "timing/busdescription.h"

#include <algorithm>

BusConditions ConditionsOf(const BusDescription& bus, std::size_t node) {
    const BusNode& self = bus.Nodes[node];
    // Stays empty for a node alone, so its own delay counts twice. Among nodes of 120, 150 and 255
    // ns, the last gets 150.
    std::optional<std::uint32_t> far;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (i != node)
            far = std::max(far.value_or(0), bus.Nodes[i].LoopDelayNs);
    return {self.Mck,           bus.BitRate, bus.LengthM, self.LoopDelayNs, bus.CableDelayTenthsNsPerM,
            self.OscillatorPpm, far};
}

Findings OwnFindingsOnBus(const Findings& all, const BusDescription& bus) {
    Findings kept;
    for (const Rule rule : all) {
        // A node alone has no pair to judge, so it keeps its oscillator and rate-margin findings.
        const bool pairJudged =
            bus.Nodes.size() > 1 && (rule == Rule::Oscillator || rule == Rule::RateMargin);
        if (!pairJudged && rule != Rule::RoundTrip && rule != Rule::Prop)
            kept.Add(rule);
    }
    return kept;
}

std::string_view ControllerName(const BusNode& node) { return node.Mck ? "at91" : "fixed"; }
