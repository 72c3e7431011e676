#include "writers/linuxwriter.h"

#include "text/fixedtext.h"
#include "text/interfacename.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingphrases.h"
#include "timing/kernellimits.h"
#include "writers/folderfile.h"
#include "writers/remark.h"

#include <cmath>
#include <sstream>

namespace {

// The fallback that names no split: the nominal bit rate, else the real one.
std::uint32_t BitRateFor(const BitTimingProperties& t) {
    return t.Bus.BitRate ? *t.Bus.BitRate : static_cast<std::uint32_t>(std::llround(*t.BitRate));
}

} // namespace

LinuxWriter::LinuxWriter(OutputFormat format, const WriterSettings& settings, Streams streams)
    : Networkd(format == OutputFormat::Networkd), Settings(settings), Io(streams) {}

void LinuxWriter::Heading(const std::string&, bool first) {
    if (!first && !(Networkd && Settings.Folder))
        Io.Out << '\n';
}

void LinuxWriter::Write(const CalculatedResult& result) {
    const std::string setting = CombinationSetting(result.Input);
    if (result.Failure != nullptr) {
        Io.Out << "# " << FailureLine(result) << " (" << setting << ")\n";
        return;
    }
    Configuration(result.Judged, setting, {Settings.Several ? CombinationName(result.Input) + ": " : "", ""},
                  InterfaceOf(""));
}

void LinuxWriter::Write(const RecommendResult& result) {
    const std::string setting = CombinationSetting(result.Input);
    if (result.Ranked.empty()) {
        Io.Out << "# " << NothingQualifiesText << " (" << setting << ")\n";
        Io.Err << Remark(CombinationName(result.Input) + ": " + result.Blocked) << '\n';
        return;
    }
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        if (i > 0)
            Io.Out << '\n';
        Configuration(result.Ranked[i].Judged,
                      setting + (result.Ranked.size() > 1 ? ", rank " + std::to_string(i + 1) : ""),
                      {Settings.Several ? CombinationName(result.Input) + ": " : "", ""}, InterfaceOf(""));
    }
}

void LinuxWriter::Write(const DecodeResult& result) {
    const BusConditions& bus = result.Judged.Properties.Bus;
    std::string setting = std::to_string(*bus.Mck) + " Hz";
    if (bus.BitRate)
        setting += ", " + KilobitsText(*bus.BitRate) + " kbit/s";
    if (bus.Dist)
        setting += ", " + std::to_string(*bus.Dist) + " m";
    Configuration(result.Judged, setting, {"", result.Source}, InterfaceOf(result.Source));
}

void LinuxWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    bool first = true;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        const NodeJudgement& n = result.Judged.Nodes[i];
        if (!node.Mck)
            continue;
        Io.Out << (first ? "" : "\n") << "# " << node.Name << (n.Chosen ? ", chosen" : ", given") << '\n';
        first = false;
        if (!n.Judged) {
            Io.Out << "# no configuration keeps its own rules\n";
            continue;
        }
        Configuration(*n.Judged,
                      std::to_string(*node.Mck) + " Hz, " + KilobitsText(bus.BitRate) + " kbit/s, " +
                          std::to_string(bus.LengthM) + " m",
                      {"", node.Name}, node.Interface);
    }
    for (const BusFinding& finding : result.Judged.Findings)
        Io.Err << Remark(FindingLine(finding.Level, finding.Id, {}, finding.Sentence)) << '\n';
}

std::string LinuxWriter::InterfaceOf(const std::string& source) const {
    if (Settings.Interface)
        return *Settings.Interface;
    return source.empty() ? std::string(DefaultInterface) : source;
}

void LinuxWriter::Configuration(const JudgedTiming& judged, const std::string& setting, const FindingsOf& of,
                                const std::string& interface) {
    if (Networkd && Settings.Folder) {
        std::ostringstream file;
        Lines(file, judged, setting, of, interface);
        WriteFolderFile(*Settings.Folder, "80-" + interface + ".network", file.str());
        return;
    }
    Lines(Io.Out, judged, setting, of, interface);
}

void LinuxWriter::Lines(std::ostream& out, const JudgedTiming& judged, const std::string& setting,
                        const FindingsOf& of, const std::string& interface) {
    const BitTimingProperties& t = judged.Properties;
    const std::optional<std::uint32_t> quantumNs = WholeNanosecondQuantum(*t.Bus.Mck, t.Bit.CyclesPerQuantum);
    const std::string sjw = std::to_string(t.SjwQuanta);
    const std::string samplePoint = FixedText(t.SamplePoint * 100, 1);
    out << "# CAN_BR " << CanBrText(judged.Word) << " at " << setting
        << "; apply it with the interface down ("
        << "ip link set " << interface << " down)\n";
    const std::vector<std::string> refused = KernelLimitFindings(t);
    if (!refused.empty()) {
        out << "# the kernel refuses this timing: " << refused.front() << '\n';
        Refused = true;
    }
    if (!quantumNs)
        Io.Err << Remark(of.Combination +
                         FindingLine(Severity::Warning, {}, of.Node,
                                     "no whole-ns tq gives BRP " + std::to_string(t.Fields.Brp) +
                                         " back at " + std::to_string(*t.Bus.Mck) +
                                         " Hz: the bit rate and sample point are given instead, and the "
                                         "kernel chooses its own split"))
               << '\n';
    if (Networkd) {
        out << "[Match]\nName=" << interface << "\n\n[CAN]\n";
        if (quantumNs)
            out << "TimeQuantaNSec=" << *quantumNs << "\nPropagationSegment=" << t.PropQuanta
                << "\nPhaseBufferSegment1=" << t.Phase1Quanta << "\nPhaseBufferSegment2=" << t.Phase2Quanta
                << "\nSyncJumpWidth=" << sjw << '\n';
        else
            out << "BitRate=" << BitRateFor(t) << "\nSamplePoint=" << samplePoint
                << "%\nSyncJumpWidth=" << sjw << '\n';
        // Always said, so that a setting left from before does not stay.
        out << "TripleSampling=" << (t.Fields.Smp ? "yes" : "no") << '\n';
    } else {
        out << "ip link set " << interface << " type can";
        if (quantumNs)
            out << " tq " << *quantumNs << " prop-seg " << t.PropQuanta << " phase-seg1 " << t.Phase1Quanta
                << " phase-seg2 " << t.Phase2Quanta;
        else
            out << " bitrate " << BitRateFor(t) << " sample-point " << FixedText(t.SamplePoint, 3);
        out << " sjw " << sjw << " triple-sampling " << (t.Fields.Smp ? "on" : "off") << '\n';
    }
    for (const Rule rule : judged.Checks)
        Io.Err << Remark(of.Combination + FindingLine(rule, t, of.Node)) << '\n';
    for (const std::string& finding : refused)
        Io.Err << Remark(of.Combination + FindingLine(Severity::Error, "kernel", of.Node, finding)) << '\n';
}
