// auto and manual: the window's two modes for every combination.
#include "cli/calculatecommand.h"

#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"

namespace {

// Both modes share this path: options are checked and missing lists filled before the writer
// exists, so a UsageError leaves before a result is written. Returns the exit status the sink
// settles on.
int RunCalculate(Invocation& run, const Subcommand& command, bool manual) {
    const OutputFormat format = StartRun(run, command);
    if (manual && !run.Quants)
        throw UsageError("manual needs --quants N");
    // An empty count leaves the choice to Calculate; a given one asks for exactly that count. The
    // check above keeps manual from reaching this point without --quants.
    const std::optional<std::uint8_t> quants =
        manual ? std::optional(static_cast<std::uint8_t>(*QuantsFor(run, At91Descriptor))) : std::nullopt;
    // Must come before the lists are counted and walked, so that each holds at least one value.
    StartValuesWhereMissing(run.Lists);
    RequireWholeKilobits(run.Lists, command.Name);
    const bool several = run.Lists.Several();
    const auto writer = WriterForRun(format, run, several, several);
    ResultSink sink(*writer, run.Io.Out);
    // The sink takes each result as it is calculated, in the order of ForEach; `first` marks the
    // first combination.
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        sink.Take(CombinationName(combination), first,
                  Calculate(combination, quants, run.CheckedBus(combination), run.Strict));
    });
    return sink.Finish();
}

// Svg is offered by manual alone, as is the --output option below.
constexpr OutputFormat AutoFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                        OutputFormat::Ip, OutputFormat::Networkd};
constexpr OutputFormat ManualFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                          OutputFormat::Svg,  OutputFormat::Ip,   OutputFormat::Networkd};
constexpr const OwnedOption* AutoOptions[] = {&InterfaceOption};
constexpr const OwnedOption* ManualOptions[] = {&QuantsOption, &OutputOption, &InterfaceOption};

} // namespace

// A callback returns nothing, so the exit status travels back in run.Status.
void RunAutomaticChoice(Invocation& run) { run.Status = RunCalculate(run, AutoCommand, false); }

// The callback keeps a reference to `run` and fires during parsing, so the Invocation must outlive
// the parse.
const Subcommand AutoCommand{"auto", "the count 8..25 with the smallest quantum error", AutoOptions,
                             AutoFormats, [](CLI::App& self, Invocation& run) {
                                 AddCommandOptions(self, run, AutoCommand);
                                 self.callback([&run] { RunAutomaticChoice(run); });
                             }};

const Subcommand ManualCommand{"manual", "the configuration for --quants N, or its limit", ManualOptions,
                               ManualFormats, [](CLI::App& self, Invocation& run) {
                                   AddCommandOptions(self, run, ManualCommand);
                                   self.callback(
                                       [&run] { run.Status = RunCalculate(run, ManualCommand, true); });
                               }};
