#include "cli/analysis.h"
#include "cli/combinationoutput.h"
#include "cli/commands.h"
#include "text/fixedtext.h"
#include "text/report.h"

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

// Exactly what the window's log shows for the same input and action.
void WriteText(const Outcome& outcome, bool manual, std::ostream& out) {
    if (outcome.Message == nullptr) {
        for (const std::string& line : ReportLines(outcome.Timing, U'.'))
            out << line << '\n';
    } else {
        out << (manual ? ManualErrorLine(outcome.Message) : std::string(outcome.Message)) << '\n';
    }
}

void WriteJson(const CanBitInput& input, const Outcome& outcome, std::optional<std::uint8_t> quants,
               std::ostream& out) {
    JsonObject json = InputJson(input);
    json.Boolean("ok", outcome.Message == nullptr);
    if (outcome.Message == nullptr) {
        json.Integer("quants", outcome.Timing.Quants);
        AddResultJson(json, input, outcome.Timing);
    } else {
        json.OptionalInteger("quants", quants ? std::optional<std::int64_t>(*quants) : std::nullopt);
        json.String("message", outcome.Message);
    }
    out << json.Text() << '\n';
}

// Names that stay unique across the combinations: the clock and the length join the bit rate
// when they vary.
struct DefineNaming {
    bool WithClock;
    bool WithLength;

    std::string Name(const CanBitInput& input) const {
        std::string name = "CAN_BR_" + std::to_string(input.Baud) + "KBPS";
        if (WithClock)
            name += "_" + std::to_string(input.Mck) + "HZ";
        if (WithLength)
            name += "_" + std::to_string(input.Dist) + "M";
        return name;
    }
};

DefineNaming NamingFor(const std::vector<CanBitInput>& inputs) {
    DefineNaming naming{false, false};
    for (const CanBitInput& input : inputs) {
        naming.WithClock |= input.Mck != inputs.front().Mck;
        naming.WithLength |= input.Dist != inputs.front().Dist;
    }
    return naming;
}

void WriteC(const CanBitInput& input, const Outcome& outcome, bool manual, const DefineNaming& naming,
            std::ostream& out) {
    const std::string setting = std::to_string(input.Mck) + " Hz, " + std::to_string(input.Baud) +
                                " kbit/s, " + std::to_string(input.Dist) + " m";
    const std::string name = naming.Name(input);
    if (outcome.Message != nullptr) {
        const std::string failure = manual ? ManualErrorLine(outcome.Message) : std::string(outcome.Message);
        out << "/* " << name << ": " << failure << " (" << setting << ") */\n";
        return;
    }
    const CanBitTiming& timing = outcome.Timing;
    const TimingAnalysis analysis = Analyse(input, timing);
    out << "#define " << name << ' ' << CanBrText(timing.CanBr) << "u /* " << setting << ": "
        << static_cast<int>(timing.Quants) << " quanta, sample point "
        << FixedText(analysis.SamplePoint * 100, 1) << " %, error " << ErrorPercentText(timing.Error, U'.')
        << " % */\n";
}

} // namespace

int RunCalculate(const std::vector<CanBitInput>& inputs, std::optional<std::uint8_t> quants,
                 OutputFormat format, std::ostream& out) {
    const DefineNaming naming = NamingFor(inputs);
    int status = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const CanBitInput& input = inputs[i];
        const Outcome outcome = Calculate(input, quants);
        if (outcome.Message != nullptr)
            status = 1;
        switch (format) {
        case OutputFormat::Text:
            if (inputs.size() > 1)
                out << (i > 0 ? "\n" : "") << BlockHeading(input) << '\n';
            WriteText(outcome, quants.has_value(), out);
            break;
        case OutputFormat::Json:
            WriteJson(input, outcome, quants, out);
            break;
        case OutputFormat::C:
            WriteC(input, outcome, quants.has_value(), naming, out);
            break;
        }
    }
    return status;
}
