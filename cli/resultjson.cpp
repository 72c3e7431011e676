/*
 * Builds the JSON members that describe one configuration, so that different results share keys
 * and number forms. InputJson returns a new object, while the two Add functions append to one the
 * caller owns and can extend further. Values unknown on a given bus go through the Optional calls,
 * which keep their keys present.
 */
#include "cli/resultjson.h"

#include "cli/findingtext.h"
#include "text/report.h"

JsonObject InputJson(const CanBitInput& input) {
    JsonObject json;
    json.Integer("mck", input.Mck).Integer("baud", input.Baud).Integer("dist", input.Dist);
    return json;
}

void AddTimingJson(JsonObject& json, std::uint32_t word, const BitTimingProperties& timing,
                   const Findings& findings, const BusConditions& bus) {
    JsonArray checks;
    // The id and severity belong to the rule, but the sentence is built from this timing and bus,
    // so its text can differ between configurations. Without findings the array is empty and is
    // still written.
    for (const Rule rule : findings) {
        const RuleInfo info = InfoOf(rule);
        checks.Object(JsonObject()
                          .String("id", info.Id)
                          .String("severity", SeverityName(info.Level))
                          .String("message", FindingSentence(rule, timing, bus)));
    }
    const CanBrFields& f = timing.Fields;
    json.Integer("quants", timing.Quanta)
        .Integer("brp", f.Brp)
        .Integer("prop", f.Prop)
        .Integer("phase1", f.Phase1)
        .Integer("phase2", f.Phase2)
        .Integer("sjw", f.Sjw)
        .Integer("smp", f.Smp ? 1 : 0)
        .String("can_br", CanBrText(word))
        .Double("sample_point", timing.SamplePoint)
        .Double("tolerance", timing.Tolerance)
        .OptionalDouble("tq_ns", timing.QuantumNs)
        .OptionalDouble("bitrate", timing.BitRate)
        .OptionalDouble("bitrate_error", timing.BitRateError)
        .OptionalDouble("prop_delay_ns", timing.RoundTripNs)
        .OptionalDouble("prop_segment_ns", timing.PropSegmentNs)
        .OptionalInteger("max_dist_m", timing.MaxDistM)
        .Array("checks", checks);
}

// The error appears twice, as a number for programs and as percent text, for which '.' is passed
// explicitly as the separator.
void AddQuantumErrorJson(JsonObject& json, float error) {
    json.Float("error", error).String("error_percent", ErrorPercentText(error, U'.'));
}
