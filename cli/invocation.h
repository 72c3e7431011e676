// One run of the tool: every option's value as CLI11 fills it, wherever on the line it stood,
// and where the output goes.
#pragma once

#include "calc/controllers.h"
#include "cli/combinations.h"
#include "cli/commandwords.h"
#include "timing/bittimingproperties.h"
#include "writers/outputformat.h"
#include "writers/streams.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class Option;
}
struct OwnedOption;

constexpr std::size_t DefaultRecommendCount = 1;
constexpr std::size_t DefaultSimulatedPairCount = 10;

struct Invocation {
    explicit Invocation(Streams streams) : Io(streams) {}

    Streams Io;
    OptionsWanted Wanted{}; // of a subcommand's options, those it sets up
    Combinations Lists;
    OutputFormat Format = OutputFormat::Text;
    bool FormatGiven = false;
    bool Json = false;
    bool Strict = false;

    // What the checks assume of the bus and the node.
    std::uint32_t NodeDelayNs = DefaultNodeDelayNs;
    std::uint32_t CableDelayTenthsNsPerM = DefaultCableDelayTenthsNsPerM;
    std::optional<std::uint32_t> OscillatorPpm;

    std::optional<std::uint32_t> Quants;                      // manual and recommend: QuantsFor checks it
    const ControllerDescriptor* Controller = &At91Descriptor; // recommend
    std::optional<std::uint16_t> SamplePointPermille;         // recommend; empty: the target of the bit rate
    std::optional<std::size_t> Count;                         // recommend, simulate FILE: each its default
    bool Diagram = false;                                     // table
    bool Wide = false;                                        // table
    bool Curves = false;                                      // recommend --format svg
    std::optional<std::filesystem::path> Output;              // with svg and networkd: one file each there
    std::optional<std::uint32_t> Word;                        // decode
    std::optional<std::string> FromIp;    // decode: a file of `ip -details -json link`, or "-"
    // decode --from-ip: --baud NAME=KBITS, a link's own nominal rate in bit/s, in the order given.
    std::vector<std::pair<std::string, std::uint32_t>> LinkBauds;
    std::optional<std::string> Interface; // ip and networkd; empty: not given
    std::optional<std::string> BusFile;   // network

    // The tool's own copies of the owned options: one given there stood before its subcommand, or
    // after a subcommand that does not take it.
    std::vector<std::pair<const OwnedOption*, const CLI::Option*>> ToolLevel;

    int Status = 0;

    // The bus and the node the checks judge for, at the stated delays and oscillator.
    BusConditions CheckedBus(std::optional<std::uint32_t> mck, std::optional<std::uint32_t> bitRate,
                             std::optional<std::uint16_t> dist) const {
        return {mck, bitRate, dist, NodeDelayNs, CableDelayTenthsNsPerM, OscillatorPpm};
    }
    BusConditions CheckedBus(const Combination& combination) const {
        return CheckedBus(combination.Mck, combination.BitRate, combination.Dist);
    }
};
