#include "bus/busdescription.h"

#include "calc/at91limits.h"
#include "timing/roundtrip.h"

#include <algorithm>

bool Drives(const BusNode& node) { return !node.Fixed || !node.Fixed->Silent; }

bool OnTheBus(const BusNode& node) { return !node.Fixed || !(node.Fixed->Silent && node.Fixed->LoopBack); }

BusConditions ConditionsOf(const BusDescription& bus, std::size_t node) {
    const BusNode& self = bus.Nodes[node];
    std::optional<std::uint32_t> far;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (i != node && Drives(bus.Nodes[i]))
            far = std::max(far.value_or(0), bus.Nodes[i].LoopDelayNs);
    return {self.Mck,           bus.BitRate, bus.LengthM, self.LoopDelayNs, bus.CableDelayTenthsNsPerM,
            self.OscillatorPpm, far};
}

std::uint32_t LoopDelaysOf(const BusDescription& bus, std::size_t node) {
    return LoopDelaysNs(ConditionsOf(bus, node));
}

std::uint64_t RoundTripTenthsOf(const BusDescription& bus, std::size_t node, std::uint64_t lengthM) {
    if (!Drives(bus.Nodes[node]))
        return 0;
    return RoundTripTenthsNs(lengthM, bus.CableDelayTenthsNsPerM, LoopDelaysOf(bus, node));
}

Findings OwnFindingsOnBus(const Findings& all, const BusDescription& bus) {
    Findings kept;
    for (const Rule rule : all) {
        const bool pairJudged =
            bus.Nodes.size() > 1 && (rule == Rule::Oscillator || rule == Rule::RateMargin);
        if (!pairJudged && rule != Rule::RoundTrip && rule != Rule::Prop)
            kept.Add(rule);
    }
    return kept;
}

const char* ControllerName(const BusNode& node) {
    return ControllerName(node.Fixed ? node.Fixed->Kind : Controller::At91);
}

FieldNames FieldNamesOf(const BusNode& node) {
    if (const ControllerDescriptor* controller =
            DescriptorOf(node.Fixed ? node.Fixed->Kind : Controller::At91))
        return {Tseg1Name(*controller), FieldName(*controller, controller->Tseg2),
                FieldName(*controller, controller->Prescaler)};
    return {node.Fixed->Prop ? "prop and phase1 together" : "tseg1", "phase2", ""};
}

std::string NodeLabel(const BusNode& node) {
    if (node.Registers.empty())
        return node.Name;
    return std::string(ControllerName(node)) + " " + node.Name;
}
