#include "cli/commands.h"
#include "cli/json.h"
#include "cli/resultjson.h"
#include "cli/svgoutput.h"
#include "cli/timingtext.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "timing/recommend.h"

#include <string>
#include <vector>

namespace {

struct Recommendations {
    RecommendRequest Request;
    std::size_t Found;
    std::optional<Candidate> Automatic; // the automatic mode's choice, described as a candidate
};

std::optional<Candidate> AutomaticChoice(const CanBitInput& input, const RecommendRequest& request) {
    CanBitTiming timing{};
    if (!CalcAuto(&input, &timing))
        return std::nullopt;
    return Evaluate(timing.CanBr, request);
}

// How a recommendation differs from the window's answer, in what rank 1 to 3 weigh.
std::string Comparison(const Candidate& chosen, const std::optional<Candidate>& automatic) {
    if (!automatic)
        return "The automatic mode finds no configuration here.";
    const BitTimingProperties& a = automatic->Properties;
    const BitTimingProperties& c = chosen.Properties;
    if (chosen.CanBr == automatic->CanBr)
        return "The automatic mode chooses the same word.";
    return "Against the automatic choice " + CanBrText(automatic->CanBr) + " (" + std::to_string(a.Quanta) +
           " quanta):\n  sample point " + PercentText(c.SamplePoint, 1) + " instead of " +
           PercentText(a.SamplePoint, 1) + "\n  tolerance " + PercentText(c.Tolerance, 2) + " instead of " +
           PercentText(a.Tolerance, 2) + "\n  bit-rate error " + PercentText(*c.BitRateError, 2) +
           " instead of " + PercentText(*a.BitRateError, 2);
}

JsonObject CandidateJson(const Candidate& candidate, const RecommendRequest& request) {
    JsonObject json;
    AddTimingJson(json, candidate.CanBr, candidate.Properties, candidate.Checks, BusOf(request));
    return json;
}

void WriteText(const std::vector<Candidate>& best, const Recommendations& found, std::ostream& out) {
    const BusConditions bus = BusOf(found.Request);
    if (found.Found == 0) {
        const Candidate closest = ClosestCandidate(found.Request);
        out << "No configuration passes every check. The closest:\n";
        WriteTimingText(closest.CanBr, closest.Properties, closest.Checks, bus, out);
        return;
    }
    for (std::size_t i = 0; i < found.Found; ++i) {
        if (found.Found > 1)
            out << (i > 0 ? "\n" : "") << "Rank " << i + 1 << ":\n";
        WriteTimingText(best[i].CanBr, best[i].Properties, best[i].Checks, bus, out); // notes only
        out << Comparison(best[i], found.Automatic) << '\n';
    }
}

void WriteJson(const CanBitInput& input, const std::vector<Candidate>& best, const Recommendations& found,
               std::ostream& out) {
    JsonObject json = InputJson(input);
    json.Boolean("ok", found.Found > 0)
        .Double("target_sample_point", found.Request.SamplePointPermille / 1000.0)
        .Integer("node_delay_ns", found.Request.NodeDelayNs);
    JsonArray recommendations;
    for (std::size_t i = 0; i < found.Found; ++i)
        recommendations.Object(CandidateJson(best[i], found.Request));
    json.Array("recommendations", recommendations);
    if (found.Found == 0)
        json.Object("closest", CandidateJson(ClosestCandidate(found.Request), found.Request));
    if (found.Automatic)
        json.Object("automatic", CandidateJson(*found.Automatic, found.Request));
    else
        json.String("automatic", "No good result");
    out << json.Text() << '\n';
}

void WriteC(const CanBitInput& input, const Combinations& combinations, const std::vector<Candidate>& best,
            const Recommendations& found, std::ostream& out) {
    const std::string name = DefineName(input, combinations);
    const std::string setting = CombinationSetting(input);
    if (found.Found == 0) {
        out << "/* " << name << ": no configuration passes every check (" << setting << ") */\n";
        return;
    }
    for (std::size_t i = 0; i < found.Found; ++i) {
        const BitTimingProperties& p = best[i].Properties;
        out << "#define " << name << (i > 0 ? "_" + std::to_string(i + 1) : "") << ' '
            << CanBrText(best[i].CanBr) << "u /* " << setting << ": " << p.Quanta << " quanta, sample point "
            << PercentText(p.SamplePoint, 1) << ", tolerance " << PercentText(p.Tolerance, 2)
            << ", bit-rate error " << PercentText(*p.BitRateError, 2) << " */\n";
    }
}

} // namespace

int RunRecommend(const Combinations& combinations, const RecommendOptions& options, OutputFormat format,
                 Streams streams) {
    const bool several = combinations.Several();
    SvgOutput svg(streams.SvgFolder, streams.Out,
                  format == OutputFormat::Svg && (several || options.Count > 1));
    std::vector<Candidate> best(options.Count);
    int status = 0;
    combinations.ForEach([&](const CanBitInput& input, bool first) {
        const RecommendRequest request{
            input.Mck, input.Baud, input.Dist, options.NodeDelayNs,
            options.SamplePointPermille.value_or(DefaultSamplePointPermille(input.Baud))};
        const Recommendations found{request, Recommend(request, best), AutomaticChoice(input, request)};
        if (found.Found == 0)
            status = 1;
        switch (format) {
        case OutputFormat::Text:
            if (several)
                streams.Out << BlockHeading(input, first);
            WriteText(best, found, streams.Out);
            break;
        case OutputFormat::Json:
            WriteJson(input, best, found, streams.Out);
            break;
        case OutputFormat::C:
            WriteC(input, combinations, best, found, streams.Out);
            break;
        case OutputFormat::Svg:
            if (found.Found == 0)
                streams.Err << "at91canbr: " << CombinationName(input)
                            << ": no configuration passes every check\n";
            for (std::size_t i = 0; i < found.Found; ++i)
                svg.Write(PictureName(input) + (i > 0 ? "_rank" + std::to_string(i + 1) : ""),
                          "Recommended CAN_BR " + CanBrText(best[i].CanBr) + " at " +
                              CombinationSetting(input),
                          best[i].Properties, best[i].Checks, BusOf(request));
            break;
        }
        CheckWritten(streams.Out);
    });
    return status;
}
