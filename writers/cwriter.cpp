#include "writers/cwriter.h"

#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingphrases.h"

#include <cctype>

namespace {

// "#define NAME 0x000B2112u /* 47923200 Hz, 500 kbit/s, 20 m: 8 quanta, sample point 62.5 %, ... */"
void WriteDefine(std::ostream& out, const std::string& name, const JudgedTiming& judged,
                 const std::string& setting, const std::string& facts) {
    out << "#define " << name << ' ' << CanBrText(judged.Word) << "u /* " << setting << ": "
        << judged.Properties.Quanta << " quanta, sample point "
        << PercentText(judged.Properties.SamplePoint, 1) << ", " << facts << " */\n";
}

// The findings of a configuration, each a comment above its #define.
void WriteFindings(std::ostream& out, const JudgedTiming& judged) {
    for (const Rule rule : judged.Checks)
        out << "/* " << FindingLine(rule, judged.Properties) << " */\n";
}

// Where a combination has no configuration, a comment in place of its #define.
void WriteNoDefine(std::ostream& out, const std::string& name, const std::string& reason,
                   const std::string& setting) {
    out << "/* " << name << ": " << reason << " (" << setting << ") */\n";
}

} // namespace

void CWriter::Write(const CalculatedResult& result) {
    const std::string name = DefineName(result.Input, Settings.Varying);
    const std::string setting = CombinationSetting(result.Input);
    if (result.Failure != nullptr) {
        WriteNoDefine(Io.Out, name, FailureLine(result), setting);
        Io.Out << "/* " << FailureReason(result) << " */\n";
        return;
    }
    WriteFindings(Io.Out, result.Judged);
    WriteDefine(Io.Out, name, result.Judged, setting,
                "error " + ErrorPercentText(result.Timing.Error, U'.') + " %");
}

void CWriter::Write(const RecommendResult& result) {
    const std::string name = DefineName(result.Input, Settings.Varying);
    const std::string setting = CombinationSetting(result.Input);
    if (result.Ranked.empty()) {
        WriteNoDefine(Io.Out, name, std::string(NothingQualifiesText), setting);
        Io.Out << "/* " << result.Blocked << " */\n";
        return;
    }
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        const BitTimingProperties& p = result.Ranked[i].Judged.Properties;
        WriteFindings(Io.Out, result.Ranked[i].Judged);
        WriteDefine(Io.Out, name + (i > 0 ? "_" + std::to_string(i + 1) : ""), result.Ranked[i].Judged,
                    setting,
                    "tolerance " + TolerancesText(p) + ", bit-rate error " + PercentText(*p.BitRateError, 2));
    }
}

void CWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        const NodeJudgement& n = result.Judged.Nodes[i];
        if (!node.Mck)
            continue;
        std::string name = "CAN_BR_";
        for (const char c : node.Name)
            name += std::isalnum(static_cast<unsigned char>(c))
                        ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                        : '_';
        const std::string setting = node.Name + ": " + std::to_string(*node.Mck) + " Hz, " +
                                    KilobitsText(bus.BitRate) + " kbit/s on " + std::to_string(bus.LengthM) +
                                    " m";
        if (!n.Judged) {
            WriteNoDefine(Io.Out, name, "no configuration keeps every rule", setting);
            continue;
        }
        WriteDefine(Io.Out, name, *n.Judged, setting,
                    std::string(n.Chosen ? "chosen" : "given") + ", tolerance " +
                        ToleranceText(n.Bit->ToleranceOnBus->Value()) + " on this bus");
    }
}
