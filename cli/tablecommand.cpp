// table: every quanta count side by side, the automatic choice marked.
#include "cli/resultsink.h"
#include "cli/subcommand.h"

namespace {

int RunTable(Invocation& run) {
    // Comes first, so a command line that is refused costs no computing.
    const OutputFormat format = StartRun(run, TableCommand);
    StartValuesWhereMissing(run.Lists);
    RequireWholeKilobits(run.Lists, TableCommand.Name);
    const bool several = run.Lists.Several();
    // `severalOutputs` can be false however many combinations there are: it matters only for svg
    // and networkd, which StartRun has refused because TableFormats lacks them.
    const auto writer = WriterForRun(format, run, several, false);
    ResultSink sink(*writer, run.Io.Out);
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        sink.Take(CombinationName(combination), first,
                  Tabulate(combination, run.CheckedBus(combination), run.Strict));
    });
    return sink.Finish();
}

constexpr OutputFormat TableFormats[] = {OutputFormat::Text, OutputFormat::Json};
constexpr const OwnedOption* TableOptions[] = {&DiagramOption, &WideOption};

} // namespace

const Subcommand TableCommand{"table", "every count 8..25 side by side, auto's marked", TableOptions,
                              TableFormats, [](CLI::App& self, Invocation& run) {
                                  // The callback only runs during parsing, once the options have
                                  // their values; it returns nothing, so the exit status travels
                                  // through run.Status.
                                  AddCommandOptions(self, run, TableCommand);
                                  self.callback([&run] { run.Status = RunTable(run); });
                              }};
