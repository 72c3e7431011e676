// simulate: two nodes of one configuration, or every pair of a bus file, run through the worst
// frames by their bit timing logic, which checks the closed form every other command judges by.
#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"
#include "readers/busfilereader.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

// How far a bus has got, where it takes longer than a second and stderr is a terminal: one line
// rewritten in place, and cleared once the bus is done.
class PairProgress {
  public:
    explicit PairProgress(const Streams& io) : Err(io.Err), Terminal(io.ErrIsTerminal) {}
    PairProgress(const PairProgress&) = delete;
    PairProgress& operator=(const PairProgress&) = delete;
    ~PairProgress() { Clear(); }

    void Clear() {
        if (Shown)
            Err << "\r\033[K" << std::flush;
        Shown = false;
    }

    void operator()(std::size_t done, std::size_t pairs) {
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::duration<double> elapsed = now - Start;
        // Ten lines a second are as many as a reader follows.
        if (!Terminal || elapsed < std::chrono::seconds(1) || now - Written < std::chrono::milliseconds(100))
            return;
        Shown = true;
        Written = now;
        Err << "\r\033[Ksimulate: " << done << " of " << pairs << " pairs run";
        if (done > 0) // the pairs take alike, so the rest takes as long again per pair
            Err << ", about "
                << TimeText(elapsed.count() * static_cast<double>(pairs - done) / static_cast<double>(done))
                << " left";
        Err << std::flush;
    }

  private:
    // "40 s", "3 min", "2 h 5 min": as much as a glance needs.
    static std::string TimeText(double seconds) {
        const auto whole = static_cast<long long>(seconds + 0.5);
        if (whole < 60)
            return std::to_string(whole) + " s";
        if (whole < 3600)
            return std::to_string((whole + 30) / 60) + " min";
        return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
    }

    std::ostream& Err;
    bool Terminal, Shown = false;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now(), Written{};
};

// A bus file: its nodes, clocks, delays and oscillators come from it, the free nodes' timings as
// network chooses them.
int RunBus(Invocation& run, OutputFormat format) {
    if (!run.Lists.Mcks.Empty() || !run.Lists.Bauds.Empty() || !run.Lists.Dists.Empty() || run.Word ||
        run.OscillatorPpm || run.NodeDelayNs != DefaultNodeDelayNs ||
        run.CableDelayTenthsNsPerM != DefaultCableDelayTenthsNsPerM)
        throw UsageError(
            "simulate FILE takes the nodes, their timings, clocks, delays and oscillators, the bit "
            "rate and the length from its file");
    const BusDescription bus = ReadBusFile(*run.BusFile);
    const auto writer = WriterForRun(format, run, false, false);
    ResultSink sink(*writer, run.Io.Out);
    try {
        PairProgress progress(run.Io);
        const SimulateBusResult result =
            SimulateBus(bus, run.Count.value_or(DefaultSimulatedPairCount),
                        [&](std::size_t done, std::size_t pairs) { progress(done, pairs); });
        progress.Clear();
        sink.Take(*run.BusFile, true, result);
    } catch (const std::range_error& error) {
        throw UsageError("simulate cannot count these clocks exactly: " + std::string(error.what()));
    }
    return sink.Finish();
}

int RunSimulate(Invocation& run) {
    const OutputFormat format = StartRun(run, SimulateCommand);
    // The bus file must be handled before the start values are filled in. Otherwise the three
    // lists would no longer be empty, and RunBus would refuse them as options the user had typed.
    if (run.BusFile)
        return RunBus(run, format);
    if (run.Count)
        throw UsageError("--count is for simulate FILE: how many of a bus's pairs the text shows");
    StartValuesWhereMissing(run.Lists);
    // Each list has its start value by now, so ruling out several leaves exactly one combination,
    // and the ForEach below runs its body once.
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

constexpr const char* SimulateFooter =
    R"(The frames, each the worst case of one condition: a data frame whose edges
stand 10 bits apart, acknowledged 6 and 10 bits after its last edge; 12 dominant
bits of one node, and two nodes' error flags overlapped (either's first), just
after the start of frame and after a 10-bit span; an arbitration bit the other
node sends dominant, and arbitration the transmitter (the node that begins
first) loses at the first identifier bit or after a 10-bit span.
--osc-ppm P covers every pair of deviations within +/- P and every phase of the
clocks: the runs place every edge to 1/16 of a quantum, by the drift and by the
phase. The phase error counts in whole quanta, so a resynchronised bit begins
with the quantum the edge falls in: up to a quantum before the edge.)";

constexpr OutputFormat SimulateFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::Svg};
constexpr const OwnedOption* SimulateOptions[] = {&CanBrOption, &CountOption, &OutputOption};

} // namespace

const Subcommand SimulateCommand{"simulate", "two nodes' bit timing logic over the worst frames",
                                 SimulateOptions, SimulateFormats, [](CLI::App& self, Invocation& run) {
                                     AddCommandOptions(self, run, SimulateCommand);
                                     self.add_option("FILE", run.BusFile,
                                                     "a bus file: every pair of its nodes");
                                     self.footer(std::string(SimulateFooter) + "\n\n" + self.get_footer());
                                     self.callback([&run] { run.Status = RunSimulate(run); });
                                 }};
