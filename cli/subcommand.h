// A subcommand of the tool: its name, the options only it takes, the formats it writes, and how it
// sets itself up on its CLI::App.
#pragma once

#include "cli/invocation.h"
#include "cli/options.h"
#include "writers/outputformat.h"
#include "writers/resultwriter.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <span>
#include <string_view>

struct Subcommand {
    const char* Name;
    const char* Description;
    std::span<const OwnedOption* const> Options;
    std::span<const OutputFormat> Formats;
    // Registers the subcommand's options on `self` and the callback that runs it.
    void (*SetUp)(CLI::App& self, Invocation& run);
};

extern const Subcommand AutoCommand, ManualCommand, TableCommand, RecommendCommand, DecodeCommand,
    NetworkCommand, SimulateCommand;

// In the order --help lists them.
std::span<const Subcommand* const> AllSubcommands();

// The shared options and the command's own, on the command's CLI::App.
void AddCommandOptions(CLI::App& self, Invocation& run, const Subcommand& command);

// The tool's own copies of the owned options that `words` mention, or of every one with `all`,
// kept in `run` for StartRun; auto's own are shown, and in a help text listed whether mentioned or
// not, the others hidden. Setting up an option is most of what a short run costs, so none is set
// up that the command line cannot use.
void AddToolLevelOptions(CLI::App& tool, Invocation& run, CommandWords words, bool all, bool help);

// What every command checks before it computes: options that belong elsewhere, --json against
// --format, --output without svg or networkd, a format the command does not write. Throws UsageError;
// returns the format to write.
OutputFormat StartRun(const Invocation& run, const Subcommand& command);

// The writer of `format` for the run's results: the lists that vary, --output, --interface and
// table's --diagram and --wide. `several` heads each result; `severalOutputs` says that the run
// writes several timings, each a picture or a .network file of its own: they need --output, and
// for networkd an interface each (`oneInterfaceEach`), or it throws UsageError.
std::unique_ptr<ResultWriter> WriterForRun(OutputFormat format, const Invocation& run, bool several,
                                           bool severalOutputs, bool oneInterfaceEach = false);
