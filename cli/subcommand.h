// A subcommand of the tool: its name, the options only it takes, the formats it writes, and how it
// sets itself up on its CLI::App.
#pragma once

#include "cli/invocation.h"
#include "cli/options.h"
#include "cli/outputformat.h"
#include "cli/resultwriter.h"

#include <CLI/CLI.hpp>

#include <span>

struct Subcommand {
    const char* Name;
    const char* Description;
    std::span<const OwnedOption* const> Options;
    std::span<const OutputFormat> Formats;
    // Registers the subcommand's options on `self` and the callback that runs it.
    void (*SetUp)(CLI::App& self, Invocation& run);
};

extern const Subcommand AutoCommand, ManualCommand, TableCommand, RecommendCommand, DecodeCommand,
    NetworkCommand;

// In the order --help lists them.
std::span<const Subcommand* const> AllSubcommands();

// The shared options and the command's own, on the command's CLI::App.
void AddCommandOptions(CLI::App& self, Invocation& run, const Subcommand& command);

// The tool's own hidden copies of every owned option, kept in `run` for StartRun.
void AddToolLevelOptions(CLI::App& tool, Invocation& run);

// What every command checks before it computes: options that belong elsewhere, --json against
// --format, --output without svg, a format the command does not write. Throws UsageError;
// returns the format to write.
OutputFormat StartRun(const Invocation& run, const Subcommand& command);

// The settings of a command whose results are words: the run's lists, --output and --interface.
WriterSettings ResultWriterSettings(const Invocation& run, bool several, bool severalPictures);
