// recommend: the configuration a CAN expert would choose, from the whole register: the AT91's, or
// with --controller another controller's at the clock its prescaler divides.
#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"
#include "timing/kernellimits.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <vector>

namespace {

// The full list belongs to the AT91. Svg is the one format here that RegisterFormats lacks, so
// with another controller it is refused after parsing, once the controller is known.
constexpr OutputFormat RecommendFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                             OutputFormat::Svg,  OutputFormat::Ip,   OutputFormat::Networkd};
// Another controller's register is written as text, JSON and C defines, and where it has a Linux
// driver as its lines.
constexpr OutputFormat RegisterFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                            OutputFormat::Ip, OutputFormat::Networkd};

// The AT91 takes its main clock from --mck, another controller its own from --clock; each refuses
// the other's, and another controller has no start value for it.
void TakeTheControllersClock(Invocation& run, OutputFormat format) {
    // The pointer is dereferenced without a test, so a controller must be set before this runs.
    const ControllerDescriptor& controller = *run.Controller;
    if (controller.Kind == Controller::At91) {
        if (!run.Lists.Clocks.Empty())
            throw UsageError("--clock is another controller's clock; the AT91's main clock is --mck");
        return;
    }
    const std::string named = "--controller " + std::string(controller.Name);
    if (!run.Lists.Mcks.Empty())
        throw UsageError("--mck is the AT91's main clock; " + named + " takes its clock as --clock HZ");
    if (run.Lists.Clocks.Empty())
        throw UsageError(named + " needs --clock HZ, the clock its prescaler divides");
    // Both Linux formats need a driver to write for. Testing this before the general list gives
    // the user the reason, the driver, and not just a list of formats.
    const bool linux = format == OutputFormat::Ip || format == OutputFormat::Networkd;
    if (linux && !DriverOf(controller.Kind))
        throw UsageError(named + " writes no " + OutputFormatName(format) + ": the " + controller.Title +
                         " has no driver in Linux 6.1");
    if (std::find(std::begin(RegisterFormats), std::end(RegisterFormats), format) ==
        std::end(RegisterFormats))
        throw UsageError(named + " writes text, json, c, ip or networkd, not " + OutputFormatName(format));
    // From here on the controller's clock travels in the main clock list, so the start values and
    // ForEach treat both kinds of controller alike and Combination.Mck holds the prescaler's
    // clock.
    run.Lists.Mcks = run.Lists.Clocks;
}

int RunRecommend(Invocation& run) {
    const OutputFormat format = StartRun(run, RecommendCommand);
    // This must come before StartValuesWhereMissing. Once the start values were filled in, the
    // main clock list would no longer be empty, and another controller would be refused as if the
    // user had given --mck.
    TakeTheControllersClock(run, format);
    const std::optional<unsigned> quants = QuantsFor(run, *run.Controller);
    StartValuesWhereMissing(run.Lists);
    const bool several = run.Lists.Several();
    if (run.Curves && format != OutputFormat::Svg)
        throw UsageError("--curves draws a picture: it takes --format svg");
    if (run.Curves && run.Controller->Kind != Controller::At91)
        throw UsageError("--curves draws the AT91's candidates only");
    // The trade is drawn for at least the three best, where so many qualify.
    constexpr std::size_t CurvesAtLeast = 3;
    // With --curves a count of 1 is raised to 3 and a count of 5 stays 5. Without it the second
    // operand is 0 and the count is kept.
    const std::size_t count =
        std::max(run.Count.value_or(DefaultRecommendCount), run.Curves ? CurvesAtLeast : 0);
    // For a single combination with a count of 5 the last two arguments are false and true;
    // --curves makes both false, because its candidates share one picture.
    const auto writer = WriterForRun(format, run, several, several || (count > 1 && !run.Curves));
    ResultSink sink(*writer, run.Io.Out);
    // One buffer of `count` candidates serves every AT91 combination. Each result is handed to the
    // sink before the next combination uses the buffer again, an order that must stay.
    std::vector<Candidate> best(count);
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        // The default target depends on the bit rate, so it is worked out for each combination.
        // targetGiven records where the figure came from, which the number alone cannot tell.
        const std::uint16_t target =
            run.SamplePointPermille.value_or(SamplePointTargetPermille(combination.BitRate));
        const bool targetGiven = run.SamplePointPermille.has_value();
        if (run.Controller->Kind != Controller::At91) {
            const RegisterRequest request{run.Controller,
                                          combination.Mck,
                                          run.CheckedBus(std::nullopt, combination.BitRate, combination.Dist),
                                          target,
                                          targetGiven,
                                          quants};
            sink.Take(CombinationName(combination), first, RecommendRegisterFor(combination, request, count));
            return;
        }
        // QuantsFor has already held the count to the AT91's register, at most 25, so narrowing it
        // to 8 bits is exact. An empty value stays empty and leaves the count open.
        const RecommendRequest request{
            run.CheckedBus(combination), target,
            quants ? std::optional(static_cast<std::uint8_t>(*quants)) : std::nullopt, targetGiven};
        sink.Take(CombinationName(combination), first, RecommendFor(combination, request, best));
    });
    // A failed combination does not stop the later ones; it only turns the exit status to 1.
    return sink.Finish();
}

constexpr const OwnedOption* RecommendOptions[] = {&ControllerOption, &ClockOption,       &CurvesOption,
                                                   &QuantsOption,     &SamplePointOption, &CountOption,
                                                   &OutputOption,     &InterfaceOption};

} // namespace

// The callback runs after the options are parsed, so RunRecommend sees them in whatever order they
// were typed. Naming RecommendCommand inside its own initializer works because the lambda is
// called only later.
const Subcommand RecommendCommand{"recommend", "the configuration a CAN expert would choose",
                                  RecommendOptions, RecommendFormats, [](CLI::App& self, Invocation& run) {
                                      AddCommandOptions(self, run, RecommendCommand);
                                      self.callback([&run] { run.Status = RunRecommend(run); });
                                  }};
