// recommend: the configuration a CAN expert would choose, from the whole register.
#include "cli/resultloop.h"
#include "cli/subcommand.h"
#include "timing/samplepointtarget.h"

#include <vector>

namespace {

// The window's answer, where the rate is one it computes: a whole number of kbit/s.
std::optional<Candidate> AutomaticChoice(const Combination& combination, const RecommendRequest& request) {
    if (combination.BitRate % 1000 != 0)
        return std::nullopt;
    const CanBitInput input = WindowInput(combination);
    CanBitTiming timing{};
    if (!CalcAuto(&input, &timing))
        return std::nullopt;
    return Evaluate(timing.CanBr, request);
}

RecommendResult RecommendFor(const Invocation& run, const Combination& combination,
                             std::vector<Candidate>& best) {
    const RecommendRequest request{
        run.CheckedBus(combination),
        run.SamplePointPermille.value_or(SamplePointTargetPermille(combination.BitRate)), run.Quants};
    const std::size_t found = Recommend(request, best);
    RecommendResult result{combination,  request, std::span<const Candidate>(best.data(), found),
                           std::nullopt, "",      AutomaticChoice(combination, request),
                           found == 0};
    if (found == 0) {
        result.Closest = ClosestCandidate(request);
        result.Blocked = WhyNothingQualifies(request, *result.Closest);
    }
    return result;
}

int RunRecommend(Invocation& run) {
    const OutputFormat format = StartRun(run, RecommendCommand);
    StartValuesWhereMissing(run.Lists);
    const bool several = run.Lists.Several();
    const auto writer =
        MakeWriter(format, ResultWriterSettings(run, several, several || run.Count > 1), run.Io);
    ResultLoop loop(*writer, run.Io.Out);
    std::vector<Candidate> best(run.Count);
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        loop.Take(CombinationName(combination), first, RecommendFor(run, combination, best));
    });
    return loop.Finish();
}

constexpr OutputFormat Formats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                    OutputFormat::Svg,  OutputFormat::Ip,   OutputFormat::Networkd};
constexpr const OwnedOption* Options[] = {&QuantsOption, &SamplePointOption, &CountOption, &OutputOption,
                                          &InterfaceOption};

} // namespace

const Subcommand RecommendCommand{"recommend", "the configuration a CAN expert would choose", Options,
                                  Formats, [](CLI::App& self, Invocation& run) {
                                      AddCommandOptions(self, run, RecommendCommand);
                                      self.callback([&run] { run.Status = RunRecommend(run); });
                                  }};
