#include "cli/analysis.h"
#include "cli/canbrword.h"
#include "cli/commands.h"
#include "text/fixedtext.h"
#include "cli/jsonobject.h"
#include "text/report.h"

#include <string>

namespace {

std::string Count(unsigned count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// A field and the count it stands for: "2 (3 quanta)".
std::string Quanta(unsigned field) {
    return std::to_string(field) + " (" + Count(field + 1, "quantum", "quanta") + ")";
}

void WriteText(std::uint32_t word, const DecodedCanBr& decoded, std::uint32_t mck, std::ostream& out) {
    const BitTimingFields& f = decoded.Fields;
    out << "CAN_BR: " << CanBrText(word) << '\n'
        << "BRP: " << unsigned{f.Brp} << " (" << Count(f.Brp + 1U, "main-clock cycle", "main-clock cycles")
        << " per quantum)\n"
        << "PROPAG: " << Quanta(f.Prop) << '\n'
        << "PHASE1: " << Quanta(f.Phase1) << '\n'
        << "PHASE2: " << Quanta(f.Phase2) << '\n'
        << "SJW: " << Quanta(f.Sjw) << '\n'
        << "SMP: " << (decoded.SampleThrice ? "1 (sampled three times)" : "0 (sampled once)") << '\n'
        << "Quanta per bit: " << QuantsPerBit(f) << '\n'
        << "Time quantum: " << FixedText(QuantumNanoseconds(f, mck), 2) << " ns\n"
        << "Bit rate: " << FixedText(RealBitRate(f, mck), 1) << " bit/s\n"
        << "Sample point: " << FixedText(SamplePoint(f) * 100, 1) << " %\n"
        << "Oscillator tolerance: " << FixedText(OscillatorTolerance(f) * 100, 2) << " %\n";
    for (const std::string& problem : decoded.Problems)
        out << "Problem: " << problem << '\n';
}

void WriteJson(std::uint32_t word, const DecodedCanBr& decoded, std::uint32_t mck, std::ostream& out) {
    const BitTimingFields& f = decoded.Fields;
    std::string problems = "[";
    for (const std::string& problem : decoded.Problems)
        problems += (problems.size() > 1 ? "," : "") + JsonString(problem);
    problems += "]";
    JsonObject json;
    json.String("can_br", CanBrText(word))
        .Integer("mck", mck)
        .Boolean("ok", decoded.Problems.empty())
        .Integer("brp", f.Brp)
        .Integer("prop", f.Prop)
        .Integer("phase1", f.Phase1)
        .Integer("phase2", f.Phase2)
        .Integer("sjw", f.Sjw)
        .Integer("smp", decoded.SampleThrice ? 1 : 0)
        .Integer("quants", QuantsPerBit(f))
        .Double("tq_ns", QuantumNanoseconds(f, mck))
        .Double("bitrate", RealBitRate(f, mck))
        .Double("sample_point", SamplePoint(f))
        .Double("tolerance", OscillatorTolerance(f))
        .Raw("problems", problems);
    out << json.Text() << '\n';
}

} // namespace

int RunDecode(std::uint32_t word, const std::vector<std::uint32_t>& mcks, OutputFormat format,
              std::ostream& out) {
    const DecodedCanBr decoded = DecodeCanBr(word);
    for (std::size_t i = 0; i < mcks.size(); ++i) {
        if (format == OutputFormat::Json) {
            WriteJson(word, decoded, mcks[i], out);
            continue;
        }
        if (mcks.size() > 1)
            out << (i > 0 ? "\n" : "") << "# mck=" << mcks[i] << '\n';
        WriteText(word, decoded, mcks[i], out);
    }
    return decoded.Problems.empty() ? 0 : 1;
}
