// network: a bus of several nodes, each with its clock, delays and oscillator, judged as a whole,
// and a timing chosen for every AT91 node whose word is not given.
#include "cli/busfilereader.h"
#include "cli/resultloop.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"

namespace {

bool AnyNodeFinding(const BusJudgement& judged, Severity level) {
    for (const NodeJudgement& node : judged.Nodes)
        if (node.Judged && node.Judged->Checks.Count(level) > 0)
            return true;
    for (const BusFinding& finding : judged.Findings)
        if (finding.Level == level)
            return true;
    return false;
}

int RunNetwork(Invocation& run) {
    const OutputFormat format = StartRun(run, NetworkCommand);
    if (!run.Lists.Mcks.Empty() || !run.Lists.Bauds.Empty() || !run.Lists.Dists.Empty())
        throw UsageError("network takes the clocks, the bit rate and the length from its file");
    const BusDescription bus = ReadBusFile(*run.BusFile);
    const BusJudgement judged = JudgeBus(bus);
    const bool failed = !judged.Works || AnyNodeFinding(judged, Severity::Error) ||
                        (run.Strict && AnyNodeFinding(judged, Severity::Warning));
    const auto writer = MakeWriter(format, {.Lists = &run.Lists}, run.Io);
    ResultLoop loop(*writer, run.Io.Out);
    loop.Take(*run.BusFile, true, NetworkResult{&bus, judged, failed});
    return loop.Finish();
}

constexpr OutputFormat Formats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                    OutputFormat::Svg};

} // namespace

const Subcommand NetworkCommand{
    "network", "a bus of several nodes, from a TOML file", {}, Formats, [](CLI::App& self, Invocation& run) {
        AddFormatOptions(self, run);
        self.add_option("FILE", run.BusFile, "the bus description")->required();
        self.callback([&run] { run.Status = RunNetwork(run); });
    }};
