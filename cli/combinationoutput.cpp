/*
 * Formats one combination for the subcommands: a text heading, or a JSON object begun by InputJson
 * and extended by AddResultJson, which runs the analysis itself.
 */
#include "cli/combinationoutput.h"

#include "cli/analysis.h"
#include "text/report.h"

std::string BlockHeading(const CanBitInput& input) {
    return "# mck=" + std::to_string(input.Mck) + " baud=" + std::to_string(input.Baud) +
           " dist=" + std::to_string(input.Dist);
}

JsonObject InputJson(const CanBitInput& input) {
    JsonObject json;
    json.Integer("mck", input.Mck).Integer("baud", input.Baud).Integer("dist", input.Dist);
    return json;
}

// Appends to the caller's object, so members written earlier stay in front. The timing must be a
// valid configuration, since its fields go straight into the analysis.
void AddResultJson(JsonObject& json, const CanBitInput& input, const CanBitTiming& timing) {
    const TimingAnalysis analysis = Analyse(input, timing);
    // These five are raw register values: brp 5 stands for 6 clock cycles per quantum.
    json.Integer("brp", timing.Brp)
        .Integer("prop", timing.Prop)
        .Integer("phase1", timing.Phase1)
        .Integer("phase2", timing.Phase2)
        .Integer("sjw", timing.Sjw)
        .String("can_br", CanBrText(timing.CanBr))
        .Float("error", timing.Error)
        .String("error_percent", ErrorPercentText(timing.Error, U'.'))
        .Double("sample_point", analysis.SamplePoint)
        .Double("tq_ns", analysis.QuantumNs)
        .Double("bitrate", analysis.BitRate)
        .Double("bitrate_error", analysis.BitRateError)
        .Double("tolerance", analysis.Tolerance)
        .Double("prop_delay_ns", analysis.PropDelayNs)
        .Double("prop_segment_ns", analysis.PropSegmentNs);
}
