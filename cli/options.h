// The tool's options, each defined once: those every subcommand takes, and those only some take.
#pragma once

#include "cli/invocation.h"

#include <CLI/CLI.hpp>

#include <span>

// --format, --json and --strict, those of them `wanted`; --help lists `formats`, while every
// format's name is read, so that a command refuses one it does not write with its own message.
void AddFormatOptions(CLI::App& app, Invocation& run, const OptionsWanted& wanted,
                      std::span<const OutputFormat> formats);

// --mck, --baud, --dist, --format, --json, --strict, and what the checks assume: --node-delay,
// --cable-delay and --osc-ppm; those of them `wanted`.
// `startValues`: --help shows the window's start values, which the command computes with when a
// list is left empty.
void AddSharedOptions(CLI::App& app, Invocation& run, const OptionsWanted& wanted, bool startValues = true,
                      std::span<const OutputFormat> formats = AllOutputFormats);

// An option that only some subcommands take. The tool itself knows it too, hidden, so that it
// may stand before its subcommand, and so that giving it to another can name where it belongs.
struct OwnedOption {
    const char* Name;
    const char* TypeName; // empty for a flag
    CLI::Option* (*Add)(CLI::App& app, Invocation& run);
};

extern const OwnedOption QuantsOption;      // manual and recommend
extern const OwnedOption ControllerOption;  // recommend
extern const OwnedOption ClockOption;       // recommend, with another controller than the AT91
extern const OwnedOption CanBrOption;       // simulate
extern const OwnedOption CurvesOption;      // recommend, with --format svg
extern const OwnedOption SamplePointOption; // recommend
extern const OwnedOption CountOption;       // recommend
extern const OwnedOption OutputOption;      // manual, recommend and decode
extern const OwnedOption DiagramOption;     // table
extern const OwnedOption WideOption;        // table
extern const OwnedOption InterfaceOption;   // auto, manual, recommend and decode, for ip and networkd
extern const OwnedOption FromIpOption;      // decode

// --quants within the quanta the controller's register allows; a UsageError names the range.
std::optional<unsigned> QuantsFor(const Invocation& run, const ControllerDescriptor& controller);
