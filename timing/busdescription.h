// A bus as its file describes it: the nominal bit rate, the cable and the nodes, each an AT91
// node (its clock, and its CAN_BR when it is already in the field) or another controller with
// a fixed timing; and what one node's own checks see of it.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A node of another controller whose timing is fixed, in quanta.
struct FixedSegments {
    unsigned Quanta, Prop, Phase1, Phase2, Sjw;
    std::int32_t RateErrorPpm; // its own bit-rate error
};

struct BusNode {
    std::string Name;
    std::optional<std::uint32_t> Mck;   // an AT91 node's main clock, Hz
    std::optional<std::uint32_t> Word;  // its CAN_BR, when given; empty: the tool chooses
    std::optional<FixedSegments> Fixed; // else: another controller's timing
    std::uint32_t OscillatorPpm;
    std::uint32_t LoopDelayNs; // transmitter plus receiver
    std::string Interface;     // the Linux interface an AT91 node's timing is set on
};

struct BusDescription {
    std::uint32_t BitRate; // bit/s
    std::uint16_t LengthM; // the longest cable run between two nodes
    std::uint32_t CableDelayTenthsNsPerM;
    std::vector<BusNode> Nodes;
};

// The node's controller as the outputs name it: "at91", "fixed".
std::string_view ControllerName(const BusNode& node);

// What an AT91 node's own checks see: its clock, the nominal rate, the length, its delays and
// oscillator, and at the far end of its round trip the slowest other node (a node alone talks to
// one like itself).
BusConditions ConditionsOf(const BusDescription& bus, std::size_t node);

// The findings of a node's own checks that a bus keeps: the bus judges every node's round trip
// alike, and beside other nodes the pair rule takes the place of the rules that assume a partner
// at the nominal rate (oscillator and rate-margin).
Findings OwnFindingsOnBus(const Findings& all, const BusDescription& bus);
