// recommend: the configuration a CAN expert would choose, from the whole register.
#include "cli/resultloop.h"
#include "cli/subcommand.h"

#include <vector>

namespace {

std::optional<Candidate> AutomaticChoice(const CanBitInput& input, const RecommendRequest& request) {
    CanBitTiming timing{};
    if (!CalcAuto(&input, &timing))
        return std::nullopt;
    return Evaluate(timing.CanBr, request);
}

int RunRecommend(Invocation& run) {
    const OutputFormat format = StartRun(run, RecommendCommand);
    StartValuesWhereMissing(run.Lists);
    const bool several = run.Lists.Several();
    const auto writer =
        MakeWriter(format, {&run.Lists, several, several || run.Count > 1, run.Output, false}, run.Io);
    ResultLoop loop(*writer, run.Io.Out);
    std::vector<Candidate> best(run.Count);
    run.Lists.ForEach([&](const CanBitInput& input, bool first) {
        const RecommendRequest request{
            input.Mck, input.Baud, input.Dist, run.NodeDelayNs,
            run.SamplePointPermille.value_or(DefaultSamplePointPermille(input.Baud))};
        const std::size_t found = Recommend(request, best);
        const RecommendResult result{input,
                                     request,
                                     std::span<const Candidate>(best.data(), found),
                                     found == 0 ? std::optional<Candidate>(ClosestCandidate(request))
                                                : std::nullopt,
                                     AutomaticChoice(input, request),
                                     found == 0};
        loop.Take(CombinationName(input), first, result);
    });
    return loop.Finish();
}

constexpr OutputFormat Formats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                    OutputFormat::Svg};
constexpr const OwnedOption* Options[] = {&SamplePointOption, &NodeDelayOption, &CountOption, &OutputOption};

} // namespace

const Subcommand RecommendCommand{"recommend", "the configuration a CAN expert would choose", Options,
                                  Formats, [](CLI::App& self, Invocation& run) {
                                      AddCommandOptions(self, run, RecommendCommand);
                                      self.callback([&run] { run.Status = RunRecommend(run); });
                                  }};
