// recommend: the configuration a CAN expert would choose, from the whole register.
#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "timing/samplepointtarget.h"

#include <vector>

namespace {

int RunRecommend(Invocation& run) {
    const OutputFormat format = StartRun(run, RecommendCommand);
    StartValuesWhereMissing(run.Lists);
    const bool several = run.Lists.Several();
    const auto writer = WriterForRun(format, run, several, several || run.Count > 1);
    ResultSink sink(*writer, run.Io.Out);
    std::vector<Candidate> best(run.Count);
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        const RecommendRequest request{
            run.CheckedBus(combination),
            run.SamplePointPermille.value_or(SamplePointTargetPermille(combination.BitRate)), run.Quants,
            run.SamplePointPermille.has_value()};
        sink.Take(CombinationName(combination), first, RecommendFor(combination, request, best));
    });
    return sink.Finish();
}

constexpr OutputFormat RecommendFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                             OutputFormat::Svg,  OutputFormat::Ip,   OutputFormat::Networkd};
constexpr const OwnedOption* RecommendOptions[] = {&QuantsOption, &SamplePointOption, &CountOption,
                                                   &OutputOption, &InterfaceOption};

} // namespace

const Subcommand RecommendCommand{"recommend", "the configuration a CAN expert would choose",
                                  RecommendOptions, RecommendFormats, [](CLI::App& self, Invocation& run) {
                                      AddCommandOptions(self, run, RecommendCommand);
                                      self.callback([&run] { run.Status = RunRecommend(run); });
                                  }};
