#include "cli/commands.h"
#include "cli/findingtext.h"
#include "cli/resultjson.h"
#include "cli/svgoutput.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "timing/timingchecks.h"

#include <string>

namespace {

struct Outcome {
    CanBitTiming Timing;
    const char* Message; // nullptr when Timing holds a valid configuration
};

// The view stands on a string literal, so it ends in a NUL like the calculation's messages.
const char* const NoGoodResult = NoGoodResultText.data();

Outcome Calculate(const CanBitInput& input, std::optional<std::uint8_t> quants) {
    Outcome outcome{};
    if (quants)
        outcome.Message = CalcManual(&input, &outcome.Timing, *quants);
    else
        outcome.Message = CalcAuto(&input, &outcome.Timing) ? nullptr : NoGoodResult;
    return outcome;
}

std::string FailureLine(const Outcome& outcome, bool manual) {
    return manual ? ManualErrorLine(outcome.Message) : std::string(outcome.Message);
}

// Exactly what the window's log shows for the same input and action; the findings go to stderr.
void WriteText(const CanBitInput& input, const Outcome& outcome, bool manual, bool several,
               const BitTimingProperties& timing, const Findings& findings, Streams streams) {
    if (outcome.Message != nullptr) {
        streams.Out << FailureLine(outcome, manual) << '\n';
        return;
    }
    for (const std::string& line : ReportLines(outcome.Timing, U'.'))
        streams.Out << line << '\n';
    const std::string where = several ? CombinationName(input) + ": " : "";
    for (const Rule rule : findings)
        streams.Err << "at91canbr: " << where << FindingLine(rule, timing, BusOf(input)) << '\n';
}

void WriteJson(const CanBitInput& input, const Outcome& outcome, std::optional<std::uint8_t> quants,
               const BitTimingProperties& timing, const Findings& findings, std::ostream& out) {
    JsonObject json = InputJson(input);
    json.Boolean("ok", outcome.Message == nullptr);
    if (outcome.Message == nullptr) {
        AddTimingJson(json, outcome.Timing.CanBr, timing, findings, BusOf(input));
        AddQuantumErrorJson(json, outcome.Timing.Error);
    } else {
        json.OptionalInteger("quants", quants ? std::optional<std::int64_t>(*quants) : std::nullopt);
        json.String("message", outcome.Message);
    }
    out << json.Text() << '\n';
}

void WriteC(const CanBitInput& input, const Outcome& outcome, bool manual, const std::string& name,
            const BitTimingProperties& timing, const Findings& findings, std::ostream& out) {
    const std::string setting = CombinationSetting(input);
    if (outcome.Message != nullptr) {
        out << "/* " << name << ": " << FailureLine(outcome, manual) << " (" << setting << ") */\n";
        return;
    }
    for (const Rule rule : findings)
        out << "/* " << FindingLine(rule, timing, BusOf(input)) << " */\n";
    out << "#define " << name << ' ' << CanBrText(outcome.Timing.CanBr) << "u /* " << setting << ": "
        << timing.Quanta << " quanta, sample point " << PercentText(timing.SamplePoint, 1) << ", error "
        << ErrorPercentText(outcome.Timing.Error, U'.') << " % */\n";
}

} // namespace

int RunCalculate(const Combinations& combinations, std::optional<std::uint8_t> quants, OutputFormat format,
                 bool strict, Streams streams) {
    const bool several = combinations.Several();
    SvgOutput svg(streams.SvgFolder, streams.Out, format == OutputFormat::Svg && several);
    int status = 0;
    combinations.ForEach([&](const CanBitInput& input, bool first) {
        const Outcome outcome = Calculate(input, quants);
        BitTimingProperties timing{};
        Findings findings;
        if (outcome.Message == nullptr) {
            timing = DescribeTiming(outcome.Timing.CanBr, BusOf(input));
            findings = CheckTiming(timing);
        }
        if (outcome.Message != nullptr || (strict && !Usable(findings)))
            status = 1;
        switch (format) {
        case OutputFormat::Text:
            if (several)
                streams.Out << BlockHeading(input, first);
            WriteText(input, outcome, quants.has_value(), several, timing, findings, streams);
            break;
        case OutputFormat::Json:
            WriteJson(input, outcome, quants, timing, findings, streams.Out);
            break;
        case OutputFormat::C:
            WriteC(input, outcome, quants.has_value(), DefineName(input, combinations), timing, findings,
                   streams.Out);
            break;
        case OutputFormat::Svg:
            if (outcome.Message != nullptr)
                streams.Err << "at91canbr: " << CombinationName(input) << ": " << FailureLine(outcome, true)
                            << '\n';
            else
                svg.Write(PictureName(input) + "_" + std::to_string(*quants) + "q",
                          "CAN_BR " + CanBrText(outcome.Timing.CanBr) + " at " + CombinationSetting(input),
                          timing, findings, BusOf(input));
            break;
        }
        CheckWritten(streams.Out);
    });
    return status;
}
