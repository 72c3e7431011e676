/*
 * Works out a node's role, controller, clock and register words from whichever of its optional
 * fields is set: Mck for an AT91, Fixed for another controller's given timing, Free for one still
 * to be chosen. Nothing is stored between calls. Only ConditionsOf looks beyond a single node,
 * using Drives to leave out those that never transmit.
 */
#include "bus/busdescription.h"

#include "calc/at91limits.h"

#include <algorithm>

bool Drives(const BusNode& node) { return !node.Fixed || !node.Fixed->Silent; }

bool OnTheBus(const BusNode& node) { return !node.Fixed || !(node.Fixed->Silent && node.Fixed->LoopBack); }

BusConditions ConditionsOf(const BusDescription& bus, std::size_t node) {
    const BusNode& self = bus.Nodes[node];
    std::optional<std::uint32_t> far, near;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (i != node && Drives(bus.Nodes[i])) {
            // With other driving nodes at 150 and 250 ns, far ends at 250 and near at 150; with
            // none, both stay empty.
            far = std::max(far.value_or(0), bus.Nodes[i].LoopDelayNs);
            // Seeded with the node's own delay, since a start of 0 would win every minimum.
            near = std::min(near.value_or(bus.Nodes[i].LoopDelayNs), bus.Nodes[i].LoopDelayNs);
        }
    return {self.Mck,           bus.BitRate, bus.LengthM, self.LoopDelayNs, bus.CableDelayTenthsNsPerM,
            self.OscillatorPpm, far,         near,        Drives(self)};
}

std::vector<RegisterValue> RegisterValues(const ControllerDescriptor& controller,
                                          const RegisterWords& words) {
    std::vector<RegisterValue> values;
    for (std::size_t w = 0; w < controller.WordCount; ++w)
        values.push_back({controller.Words[w].Name, words[w], controller.Words[w].HexDigits});
    return values;
}

RegisterWords WordsOf(const std::vector<RegisterValue>& values) {
    RegisterWords words{};
    // Words without a value stay zero, and values beyond the array are dropped.
    for (std::size_t w = 0; w < values.size() && w < words.size(); ++w)
        words[w] = values[w].Value;
    return words;
}

RegisterWords GivenWords(const BusNode& node) {
    return node.Word ? RegisterWords{*node.Word, 0} : WordsOf(node.Registers);
}

bool IsFree(const BusNode& node) { return (node.Mck && !node.Word) || node.Free; }

const ControllerDescriptor* RegisterOf(const BusNode& node) {
    // Tested first: a free node has no Fixed and would otherwise pass for an AT91.
    if (node.Free)
        return node.Free->Descriptor;
    return DescriptorOf(node.Fixed ? node.Fixed->Kind : Controller::At91);
}

std::optional<std::uint32_t> ClockOf(const BusNode& node) {
    if (node.Free)
        return node.Free->ClockHz;
    return node.Fixed ? node.Fixed->ClockHz : node.Mck;
}

const char* ControllerName(const BusNode& node) {
    return ControllerName(node.Fixed  ? node.Fixed->Kind
                          : node.Free ? node.Free->Descriptor->Kind
                                      : Controller::At91);
}

std::string NodeLabel(const BusNode& node) {
    if (node.Mck || (node.Fixed && node.Fixed->Kind == Controller::Fixed))
        return node.Name;
    return std::string(ControllerName(node)) + " " + node.Name;
}
