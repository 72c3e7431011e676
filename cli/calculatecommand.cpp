// auto and manual: the window's two modes for every combination.
#include "cli/calculatecommand.h"

#include "cli/resultloop.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"
#include "text/report.h"

namespace {

CalculatedResult Calculate(const CanBitInput& input, std::optional<std::uint8_t> quants, bool strict) {
    CalculatedResult result{input, quants, {}, nullptr, {}, false};
    if (quants)
        result.Message = CalcManual(&input, &result.Timing, *quants);
    else if (!CalcAuto(&input, &result.Timing))
        result.Message = NoGoodResultText.data(); // a view of a literal: it ends in a NUL
    if (result.Message == nullptr)
        result.Judged = Judge(result.Timing.CanBr, BusOf(input));
    result.Failed = result.Message != nullptr || (strict && !Usable(result.Judged.Checks));
    return result;
}

int RunCalculate(Invocation& run, const Subcommand& command, bool manual) {
    const OutputFormat format = StartRun(run, command);
    if (manual && !run.Quants)
        throw UsageError("manual needs --quants N");
    const std::optional<std::uint8_t> quants = manual ? run.Quants : std::nullopt;
    StartValuesWhereMissing(run.Lists);
    const bool several = run.Lists.Several();
    const auto writer = MakeWriter(format, {&run.Lists, several, several, run.Output, false}, run.Io);
    ResultLoop loop(*writer, run.Io.Out);
    run.Lists.ForEach([&](const CanBitInput& input, bool first) {
        loop.Take(CombinationName(input), first, Calculate(input, quants, run.Strict));
    });
    return loop.Finish();
}

constexpr OutputFormat AutoFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C};
constexpr OutputFormat ManualFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                          OutputFormat::Svg};
constexpr const OwnedOption* ManualOptions[] = {&QuantsOption, &OutputOption};

} // namespace

void RunAutomaticChoice(Invocation& run) { run.Status = RunCalculate(run, AutoCommand, false); }

const Subcommand AutoCommand{"auto",
                             "the count 8..25 with the smallest quantum error",
                             {},
                             AutoFormats,
                             [](CLI::App& self, Invocation& run) {
                                 AddCommandOptions(self, run, AutoCommand);
                                 self.callback([&run] { RunAutomaticChoice(run); });
                             }};

const Subcommand ManualCommand{"manual", "the configuration for --quants N, or its limit", ManualOptions,
                               ManualFormats, [](CLI::App& self, Invocation& run) {
                                   AddCommandOptions(self, run, ManualCommand);
                                   self.callback(
                                       [&run] { run.Status = RunCalculate(run, ManualCommand, true); });
                               }};
