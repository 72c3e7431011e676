// simulate: two nodes of one configuration run through the worst frames by their bit timing
// logic, which checks the closed form every other command judges by.
#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"

#include <stdexcept>

namespace {

int RunSimulate(Invocation& run) {
    const OutputFormat format = StartRun(run, SimulateCommand);
    StartValuesWhereMissing(run.Lists);
    if (run.Lists.Several())
        throw UsageError("simulate runs one configuration: one --mck, --baud and --dist");
    const auto writer = WriterForRun(format, run, false, false);
    ResultSink sink(*writer, run.Io.Out);
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        try {
            sink.Take(CombinationName(combination), first,
                      Simulate(combination, run.CheckedBus(combination), run.Word));
        } catch (const std::range_error& error) {
            throw UsageError("simulate cannot count these clocks exactly: " + std::string(error.what()));
        }
    });
    return sink.Finish();
}

constexpr OutputFormat SimulateFormats[] = {OutputFormat::Text, OutputFormat::Json};
constexpr const OwnedOption* SimulateOptions[] = {&CanBrOption};

} // namespace

const Subcommand SimulateCommand{"simulate", "two nodes' bit timing logic over the worst frames",
                                 SimulateOptions, SimulateFormats, [](CLI::App& self, Invocation& run) {
                                     AddCommandOptions(self, run, SimulateCommand);
                                     self.callback([&run] { run.Status = RunSimulate(run); });
                                 }};
