// network: a bus of several nodes, each with its clock, delays and oscillator, judged as a whole,
// and a timing chosen for every AT91 node whose word is not given.
#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"
#include "readers/busfilereader.h"
#include "writers/cwriter.h"

namespace {

int RunNetwork(Invocation& run) {
    const OutputFormat format = StartRun(run, NetworkCommand);
    // Invocation carries these lists for all subcommands, so values may have arrived in them. They
    // are refused rather than silently losing to the file.
    if (!run.Lists.Mcks.Empty() || !run.Lists.Bauds.Empty() || !run.Lists.Dists.Empty())
        throw UsageError("network takes the clocks, the bit rate and the length from its file");
    if (run.Curves && format != OutputFormat::Svg)
        throw UsageError("--curves draws a picture: it takes --format svg");
    const BusDescription bus = ReadBusFile(*run.BusFile);
    // Only C output turns the description's names into identifiers, so other formats accept names
    // that clash there. The check comes before the writer is created.
    if (format == OutputFormat::C)
        if (const std::optional<std::string> clash = CIdentifierClash(bus))
            throw UsageError(*clash);
    const auto writer = WriterForRun(format, run, false, false);
    ResultSink sink(*writer, run.Io.Out);
    // The bus is judged as a whole and makes a single result, which is therefore the first one,
    // and the writer is told of no several cases.
    sink.Take(*run.BusFile, true, JudgeNetwork(bus, run.Strict));
    return sink.Finish();
}

constexpr OutputFormat NetworkFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                           OutputFormat::Svg, OutputFormat::Ip};

constexpr const OwnedOption* NetworkOptions[] = {&CurvesOption};

} // namespace

const Subcommand NetworkCommand{"network", "a bus of several nodes, from a TOML file", NetworkOptions,
                                NetworkFormats, [](CLI::App& self, Invocation& run) {
                                    AddFormatOptions(self, run, run.Wanted, NetworkFormats);
                                    if (run.Wanted(CurvesOption.Name))
                                        CurvesOption.Add(self, run);
                                    // CLI11 rejects a line without FILE before it runs the
                                    // callback, which is why RunNetwork can dereference BusFile
                                    // without a test.
                                    self.add_option("FILE", run.BusFile, "the bus description")->required();
                                    self.callback([&run] { run.Status = RunNetwork(run); });
                                }};
