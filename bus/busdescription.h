// A bus as its file describes it: the nominal bit rate, the cable and the nodes, each an AT91
// node (its clock, and its CAN_BR when it is already in the field) or another controller with
// a fixed timing; and what one node's own checks see of it.
#pragma once

#include "calc/bitrecord.h"
#include "calc/controllers.h"
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A register value as the file gives it, for the outputs: "btr1", 0x1C, of 2 hex digits.
struct RegisterValue {
    std::string Name;
    std::uint32_t Value;
    int HexDigits;
};

// A node of a named controller whose register the tool chooses: which controller, and the clock
// its prescaler divides.
struct FreeRegister {
    const ControllerDescriptor* Descriptor;
    std::uint32_t ClockHz;

    bool operator==(const FreeRegister&) const = default;
};

struct BusNode {
    std::string Name;
    std::optional<std::uint32_t> Mck;  // an AT91 node's main clock, Hz
    std::optional<std::uint32_t> Word; // its CAN_BR, when given; empty: the tool chooses
    // Else another controller's timing: in quanta with its own bit-rate error, or decoded from its
    // register words, which the outputs show as given.
    std::optional<BitRecord> Fixed;
    // Its oscillator's deviation where stated; a node without one is judged as recommend judges
    // without --osc-ppm, and its clock is taken as exact between two nodes.
    std::optional<std::uint32_t> OscillatorPpm;
    std::uint32_t LoopDelayNs;              // transmitter plus receiver
    std::string Interface;                  // the Linux interface its timing is set on; empty: not named
    std::vector<RegisterValue> Registers{}; // of a named controller: its words as given
    std::optional<FreeRegister> Free{};     // or the controller whose register the tool chooses
};

// The register values as the outputs show them, each word named as its controller names it.
std::vector<RegisterValue> RegisterValues(const ControllerDescriptor& controller, const RegisterWords& words);

// The words the values hold, the inverse of RegisterValues.
RegisterWords WordsOf(const std::vector<RegisterValue>& values);

// The register a node gives, an AT91 node's word or another controller's words as the file holds
// them; zeros for a node that gives none.
RegisterWords GivenWords(const BusNode& node);

// The node's timing is the tool's to choose: an AT91 node without its word, or a named
// controller's without its register.
bool IsFree(const BusNode& node);

// More nodes than any CAN bus carries, whose transceivers drive some tens of them, a few hundred
// at most: a file of more is refused, so that the pairs, which grow as the square, stay bounded.
inline constexpr std::size_t BusNodeLimit = 1024;

struct BusDescription {
    std::uint32_t BitRate; // bit/s
    std::uint16_t LengthM; // the longest cable run between two nodes
    std::uint32_t CableDelayTenthsNsPerM;
    std::vector<BusNode> Nodes;
};

// Whether the node drives the bus: a bxCAN in silent mode sends no frame, acknowledgement or
// error flag, so it is never a transmitter and no other node's round trip reaches it (ST RM0008).
bool Drives(const BusNode& node);

// Whether the node is on the bus at all: in loop back and silent mode together a bxCAN neither
// drives nor receives it (ST RM0008), and is not judged.
bool OnTheBus(const BusNode& node);

// The descriptor of the node's register, the AT91's included; none for a node given in quanta.
const ControllerDescriptor* RegisterOf(const BusNode& node);

// The clock its register's prescaler divides; none for a node given in quanta.
std::optional<std::uint32_t> ClockOf(const BusNode& node);

// The node's controller as the outputs name it: "at91", "fixed", "sja1000", "bxcan", "mcan".
const char* ControllerName(const BusNode& node);

// How the findings name a node: "legacy", or of a named controller "sja1000 legacy".
std::string NodeLabel(const BusNode& node);

// What a node's own checks see: its clock, the nominal rate, the length, its delays and
// oscillator, whether it drives the bus, and at the far end of its round trip the slowest other
// node that drives the bus (a node alone talks to one like itself).
BusConditions ConditionsOf(const BusDescription& bus, std::size_t node);
