/*
 * Connects the subcommands with their options, and after parsing refuses combinations the chosen
 * command cannot serve. An option written before the subcommand lands on the tool's own copy,
 * which fills the same Invocation; AddToolLevelOptions records these copies in run.ToolLevel,
 * where StartRun looks for one the command does not take. StartRun must come before WriterForRun,
 * because the format it returns already accounts for --json.
 */
#include "cli/subcommand.h"

#include "cli/usageerror.h"
#include "text/listtext.h"
#include "text/quotedtext.h"

#include <algorithm>
#include <string>

namespace {

// The order shows in messages: Names lists commands in it, and BelongsElsewhere builds its example
// from the first that takes the option.
constexpr const Subcommand* ListedCommands[] = {&AutoCommand,      &ManualCommand, &TableCommand,
                                                &RecommendCommand, &DecodeCommand, &NetworkCommand,
                                                &SimulateCommand};

// Compares addresses, not names, so a command must list the shared OwnedOption constant itself; a
// copy of it would not be found.
bool Takes(const Subcommand& command, const OwnedOption& option) {
    return std::find(command.Options.begin(), command.Options.end(), &option) != command.Options.end();
}

bool Writes(const Subcommand& command, OutputFormat format) {
    return std::find(command.Formats.begin(), command.Formats.end(), format) != command.Formats.end();
}

// "manual, recommend and decode": the subcommands that pass `test`, in --help's order.
template <typename Test> std::string Names(Test test) {
    std::vector<std::string> names;
    for (const Subcommand* command : ListedCommands)
        if (test(*command))
            names.emplace_back(command->Name);
    return ListText(names, "and");
}

std::string BelongsElsewhere(const OwnedOption& option) {
    // Dereferenced without a test for the end, so at least one listed command must take the
    // option. Those in run.ToolLevel satisfy this, as they come from the commands' own lists.
    const Subcommand* first =
        *std::find_if(std::begin(ListedCommands), std::end(ListedCommands),
                      [&](const Subcommand* command) { return Takes(*command, option); });
    // For --can-br this reads "--can-br belongs to simulate: at91canbr simulate --can-br WORD".
    return std::string(option.Name) + " belongs to " +
           Names([&](const Subcommand& command) { return Takes(command, option); }) + ": at91canbr " +
           first->Name + " " + option.Name + (*option.TypeName ? std::string(" ") + option.TypeName : "");
}

} // namespace

std::span<const Subcommand* const> AllSubcommands() { return ListedCommands; }

void AddCommandOptions(CLI::App& self, Invocation& run, const Subcommand& command) {
    // decode computes with no start value: a list it is not given is a check it leaves out.
    AddSharedOptions(self, run, run.Wanted, &command != &DecodeCommand, command.Formats);
    for (const OwnedOption* option : command.Options)
        if (run.Wanted(option->Name))
            option->Add(self, run);
}

void AddToolLevelOptions(CLI::App& tool, Invocation& run, CommandWords words, bool all, bool help) {
    std::vector<const OwnedOption*> added;
    // Several commands may share an option, but CLI11 throws when one name is added twice to an
    // app; `added` keeps each to one copy.
    for (const Subcommand* command : ListedCommands)
        for (const OwnedOption* option : command->Options)
            if (std::find(added.begin(), added.end(), option) == added.end() &&
                (all || Mentions(words, option->Name) || (help && Takes(AutoCommand, *option)))) {
                added.push_back(option);
                CLI::Option* copy = option->Add(tool, run);
                // Without a subcommand the tool is auto: its own options are the tool's, and shown
                // as such; the others are taken here only to say where they belong.
                if (!Takes(AutoCommand, *option))
                    copy->group("");
                // The app owns the copy and this is a bare pointer to it, so the tool must still
                // exist when StartRun reads the counts.
                run.ToolLevel.emplace_back(option, copy);
            }
}

OutputFormat StartRun(const Invocation& run, const Subcommand& command) {
    if (run.Json && run.FormatGiven && run.Format != OutputFormat::Json)
        throw UsageError("--json and --format " + OutputFormatName(run.Format) + " contradict each other");
    // Settled before the checks below, so that they judge --json exactly like --format json.
    const OutputFormat format = run.Json ? OutputFormat::Json : run.Format;
    // A count above zero means the option was given at the tool's level, ahead of the subcommand.
    for (const auto& [option, copy] : run.ToolLevel)
        if (copy->count() > 0 && !Takes(command, *option))
            throw UsageError(BelongsElsewhere(*option));
    // The loop above has already refused a tool-level --from-ip for a command that does not take
    // it, so here it is enough to ask whether one was given.
    if (!run.LinkBauds.empty() && !run.FromIp)
        throw UsageError("--baud " + QuotedText(run.LinkBauds.front().first) +
                         "=KBITS names a link: it is for decode --from-ip, each link its own rate");
    if (run.Output && format != OutputFormat::Svg && format != OutputFormat::Networkd)
        throw UsageError("--output is for --format svg and --format networkd");
    // The ending depends on the format: for svg it names the commands that draw, for networkd it
    // suggests ip if the command writes that. simulate writes neither, so its networkd message
    // ends after "format".
    if (!Writes(command, format))
        throw UsageError(
            std::string(command.Name) + " has no " + OutputFormatName(format) + " format" +
            (format == OutputFormat::Svg ? "; " + Names([](const Subcommand& c) {
                                               return Writes(c, OutputFormat::Svg);
                                           }) + " draw one"
             : format == OutputFormat::Networkd && Writes(command, OutputFormat::Ip)
                 ? "; use --format ip, one line per node with a Linux driver on the interface its file names"
                 : ""));
    return format;
}

std::unique_ptr<ResultWriter> WriterForRun(OutputFormat format, const Invocation& run, bool several,
                                           bool severalOutputs, bool oneInterfaceEach) {
    // `severalOutputs` serves only these checks; the writer itself is told `several`.
    if (format == OutputFormat::Svg && severalOutputs && !run.Output)
        throw UsageError("several pictures need --output DIR, one file each");
    // A .network file sets one timing on the interfaces it matches: two for one interface would
    // leave the last in force, and two in one file would both apply to every name it matches.
    if (format == OutputFormat::Networkd && severalOutputs && !oneInterfaceEach)
        throw UsageError("--format networkd sets one timing on one interface, and this run gives several: " +
                         std::string(run.Lists.Several() ? "give one value each of --mck, --baud and --dist"
                                                         : "give --count 1"));
    // Tested after the conflict above, which a folder would not cure: here each output has an
    // interface of its own and lacks only a place to go.
    if (format == OutputFormat::Networkd && severalOutputs && !run.Output)
        throw UsageError("several links need --output DIR, one 80-<interface>.network file each");
    return MakeWriter(format,
                      {.Varying = run.Lists.Varying(),
                       .Several = several,
                       .Folder = run.Output,
                       .TableDiagrams = run.Diagram,
                       .TableWide = run.Wide,
                       .Interface = run.Interface,
                       .Curves = run.Curves},
                      run.Io);
}
