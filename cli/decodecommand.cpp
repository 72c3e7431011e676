// decode: a CAN_BR word's fields, what they mean and the rules they break.
#include "cli/numberoptions.h"
#include "cli/resultloop.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"

namespace {

// Each is empty when not given: the checks that need it are left out.
std::optional<std::uint32_t> SingleValue(const NumberList& list, const char* name) {
    if (list.Empty())
        return std::nullopt;
    if (list.Several())
        throw UsageError(std::string("decode takes one ") + name);
    return list.First();
}

int RunDecode(Invocation& run) {
    const OutputFormat format = StartRun(run, DecodeCommand);
    const std::optional<std::uint32_t> bitRate = SingleValue(run.Lists.Bauds, "--baud");
    const std::optional<std::uint32_t> dist = SingleValue(run.Lists.Dists, "--dist");
    BusConditions bus =
        run.CheckedBus(std::nullopt, bitRate,
                       dist ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*dist)) : std::nullopt);
    const bool severalClocks = run.Lists.Mcks.Several();
    const auto writer =
        MakeWriter(format, {&run.Lists, severalClocks, severalClocks, run.Output, false}, run.Io);
    ResultLoop loop(*writer, run.Io.Out);
    auto decode = [&](bool first) {
        const JudgedTiming judged = Judge(*run.Word, bus);
        const bool failed =
            judged.Checks.Count(Severity::Error) > 0 || (run.Strict && !Usable(judged.Checks));
        loop.Take(bus.Mck ? "mck=" + std::to_string(*bus.Mck) : "", first, DecodeResult{judged, failed});
    };
    if (run.Lists.Mcks.Empty()) {
        decode(true);
    } else {
        bool first = true;
        run.Lists.Mcks.ForEach([&](std::uint32_t mck) {
            bus.Mck = mck;
            decode(first);
            first = false;
        });
    }
    return loop.Finish();
}

constexpr OutputFormat Formats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::Svg};
constexpr const OwnedOption* Options[] = {&OutputOption};

} // namespace

const Subcommand DecodeCommand{"decode", "a CAN_BR word's fields, meaning and checks", Options, Formats,
                               [](CLI::App& self, Invocation& run) {
                                   AddCommandOptions(self, run, DecodeCommand);
                                   AddNumberOption(
                                       self, "WORD", Ranges::Word,
                                       [&run](std::uint32_t word) { run.Word = word; }, "the register word")
                                       ->type_name("NUMBER")
                                       ->required();
                                   self.callback([&run] { run.Status = RunDecode(run); });
                               }};
