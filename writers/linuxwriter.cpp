/*
 * Prints bit timings as `ip link` commands or systemd-networkd settings. The Write overloads
 * reduce a result to a Register and a text of its conditions; Configuration then picks stdout or a
 * file in the output folder, and Lines converts the timing to the kernel's terms and writes it.
 * Notes on stdout are # comments, which the shell and networkd both skip, while findings go to
 * stderr. Two members carry state between results: Written, the files made so far, and Refused,
 * which Lines sets and nothing here clears.
 */
#include "writers/linuxwriter.h"

#include "text/fixedtext.h"
#include "text/interfacename.h"
#include "text/quantitytext.h"
#include "text/registerwordstext.h"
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
    // Rounded, since a cast alone would cut a real rate of 499999.6 to 499999 instead of giving
    // 500000. Without a nominal rate, t.BitRate must hold a value.
    return t.Bus.BitRate ? *t.Bus.BitRate : static_cast<std::uint32_t>(std::llround(*t.BitRate));
}

// "BRP 2", "BTR0 BRP 0": the prescaler field whose count the tq must give back.
std::string PrescalerText(const BitRecord& bit) {
    const ControllerDescriptor& controller = *DescriptorOf(bit.Kind);
    // Inverts cycles = (field + offset) * scale: with scale 2 and offset 1, 6 cycles per quantum
    // read as 6 / 2 - 1 = 2.
    return FieldName(controller, controller.Prescaler) + " " +
           std::to_string(bit.CyclesPerQuantum / controller.Prescaler.Scale - controller.Prescaler.Offset);
}

} // namespace

LinuxWriter::LinuxWriter(OutputFormat format, const WriterSettings& settings, Streams streams)
    : Networkd(format == OutputFormat::Networkd), Settings(settings), Io(streams) {}

void LinuxWriter::Heading(const std::string&, bool first) {
    // With a folder, networkd settings go to files, so stdout needs no gap between them.
    if (!first && !(Networkd && Settings.Folder))
        Io.Out << '\n';
}

void LinuxWriter::Write(const CalculatedResult& result) {
    const std::string setting = CombinationSetting(result.Input);
    if (result.Failure != nullptr) {
        Io.Out << "# " << FailureLine(result) << " (" << setting << ")\n";
        return;
    }
    // Findings are headed by their combination only when there are several results to tell apart.
    // The empty source leaves --interface or the default, since a calculation is read from no
    // link.
    Configuration(At91Register(result.Judged), setting,
                  {Settings.Several ? CombinationName(result.Input) + ": " : "", ""}, InterfaceOf(""));
}

// registerAt is called in rank order and only for i below count, so callers may index their ranked
// list directly. The Register it returns refers into the result, which must outlive the call.
template <typename RegisterAt>
void LinuxWriter::Ranked(const Combination& input, std::size_t count, const std::string& blocked,
                         RegisterAt registerAt) {
    const std::string setting = CombinationSetting(input);
    if (count == 0) {
        Io.Out << "# " << NothingQualifiesText << " (" << setting << ")\n";
        Io.Err << Remark(CombinationName(input) + ": " + blocked) << '\n';
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            Io.Out << '\n';
        // A lone candidate gets no rank; of three, the first reads ", rank 1" and the last ", rank
        // 3".
        Configuration(registerAt(i), setting + (count > 1 ? ", rank " + std::to_string(i + 1) : ""),
                      {Settings.Several ? CombinationName(input) + ": " : "", ""}, InterfaceOf(""));
    }
}

void LinuxWriter::Write(const RecommendResult& result) {
    Ranked(result.Input, result.Ranked.size(), result.Blocked,
           [&](std::size_t i) { return At91Register(result.Ranked[i].Judged); });
}

void LinuxWriter::Write(const RegisterRecommendResult& result) {
    const ControllerDescriptor& controller = *result.Request.Controller;
    Ranked(result.Input, result.Ranked.size(), result.Blocked, [&](std::size_t i) {
        // A reference, not a copy: the returned Register still points at these Properties and
        // Checks after the lambda has ended.
        const RegisterChoice& choice = result.Ranked[i];
        return NamedRegister(*DriverOf(controller.Kind), controller, choice.Words, choice.Properties,
                             choice.Checks);
    });
}

void LinuxWriter::Write(const DecodeResult& result) {
    const BusConditions& bus = result.Judged.Properties.Bus;
    std::string setting = std::to_string(result.ClockHz) + " Hz";
    if (bus.BitRate)
        setting += ", " + KilobitsText(*bus.BitRate) + " kbit/s";
    if (bus.Dist)
        setting += ", " + std::to_string(*bus.Dist) + " m";
    const ControllerDescriptor& controller = *result.Controller;
    // A driver named by the result goes before the controller's usual one; without it, DriverOf
    // must find one. Source serves twice: findings name it, and it is the interface unless
    // --interface is given.
    Configuration(NamedRegister(result.Driver ? *result.Driver : *DriverOf(controller.Kind), controller,
                                result.Words, result.Judged.Properties, result.Judged.Checks),
                  setting, {"", result.Source}, InterfaceOf(result.Source));
}

// A node ends in one of three ways: skipped for want of a driver, reported as having no
// configuration, or written out. Both node lists are read with the same i, so they must have the
// same order and length.
void LinuxWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    const Findings none;
    // Not the same as i == 0: when node 0 has no driver, node 1 is the first printed and must get
    // no blank line above it.
    bool first = true;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        const NodeJudgement& n = result.Judged.Nodes[i];
        const ControllerDescriptor* controller = RegisterOf(node);
        const KernelBitTimingLimits* driver = controller ? DriverOf(controller->Kind) : nullptr;
        if (!driver) {
            // A node that names no interface asks for no line.
            if (!node.Interface.empty())
                Io.Err << Remark(FindingLine(Severity::Note, "no-driver", {},
                                             NodeLabel(node) + ": interface " + node.Interface +
                                                 " takes no line: " +
                                                 (controller ? std::string("the ") + controller->Title +
                                                                   " has no driver in Linux 6.1"
                                                             : std::string("a node given in quanta names no "
                                                                           "controller, nor a driver"))))
                       << '\n';
            continue;
        }
        Io.Out << (first ? "" : "\n") << "# " << node.Name << (n.Chosen ? ", chosen" : ", given") << '\n';
        first = false;
        if (!n.Bit) {
            Io.Out << "# no configuration keeps its own rules\n";
            continue;
        }
        const std::string setting = std::to_string(*ClockOf(node)) + " Hz, " + KilobitsText(bus.BitRate) +
                                    " kbit/s, " + std::to_string(bus.LengthM) + " m";
        // --interface is not consulted here, so named nodes keep their own interfaces instead of
        // all landing on one.
        const std::string interface = node.Interface.empty() ? std::string(DefaultInterface) : node.Interface;
        if (n.Judged) {
            Configuration(At91Register(*n.Judged), setting, {"", node.Name}, interface);
            continue;
        }
        // Another controller's findings stand among the bus's, below.
        Configuration(NamedRegister(*driver, *controller, WordsOf(n.Registers), *n.Bit, none), setting,
                      {"", node.Name}, interface);
    }
    for (const BusFinding& finding : result.Judged.Findings)
        Io.Err << Remark(FindingLine(finding.Level, finding.Id, {}, finding.Sentence)) << '\n';
}

std::string LinuxWriter::InterfaceOf(const std::string& source) const {
    if (Settings.Interface)
        return *Settings.Interface;
    return source.empty() ? std::string(DefaultInterface) : source;
}

LinuxWriter::Register LinuxWriter::At91Register(const JudgedTiming& judged) {
    return NamedRegister(At91CanDriver, At91Descriptor, {judged.Word, 0}, judged.Properties, judged.Checks);
}

LinuxWriter::Register LinuxWriter::NamedRegister(const KernelBitTimingLimits& driver,
                                                 const ControllerDescriptor& controller,
                                                 const RegisterWords& words, const BitTimingProperties& bit,
                                                 const Findings& checks) {
    // Only the text of the words is owned. Driver, bit and checks stay references, so what the
    // caller passes must live until Lines has used the Register.
    return {driver, NamedRegisterText(controller, words), bit, checks};
}

void LinuxWriter::Configuration(const Register& chosen, const std::string& setting, const FindingsOf& of,
                                const std::string& interface) {
    if (Networkd && Settings.Folder) {
        // The text is built in memory and handed over whole, under a name such as 80-can0.network.
        // Lines still sends its remarks to stderr, not into the file.
        std::ostringstream file;
        Lines(file, chosen, setting, of, interface);
        WriteFolderFile(*Settings.Folder, "80-" + interface + ".network", file.str(), Written);
        return;
    }
    Lines(Io.Out, chosen, setting, of, interface);
}

void LinuxWriter::Lines(std::ostream& out, const Register& chosen, const std::string& setting,
                        const FindingsOf& of, const std::string& interface) {
    const BitTimingProperties& t = chosen.Bit;
    const KernelTiming k = KernelTimingOf(chosen.Driver, t);
    const std::string sjw = std::to_string(k.Sjw);
    // networkd takes a percentage, ip a fraction: 0.875 becomes "87.5" here and "0.875" in the ip
    // branch.
    const std::string samplePoint = FixedText(t.SamplePoint * 100, 1);
    // systemd-networkd takes the link down itself to set its timing; ip(8) needs it down.
    out << "# " << chosen.Words << " at " << setting;
    if (!Networkd)
        out << "; apply it with the interface down (ip link set " << interface << " down)";
    out << '\n';
    // A refusal does not stop the output: the first stands as a comment above the setting, all of
    // them follow on stderr, and Refused lets RefusedAny report it after the run.
    const std::vector<std::string> refused = KernelLimitFindings(chosen.Driver, k);
    if (!refused.empty()) {
        out << "# " << refused.front() << '\n';
        Refused = true;
    }
    if (!k.QuantumNs)
        Io.Err << Remark(of.Combination +
                         FindingLine(Severity::Warning, {}, of.Node,
                                     "no whole-ns tq gives " + PrescalerText(t.Bit) + " back at " +
                                         std::to_string(k.ClockHz) +
                                         " Hz: the bit rate and sample point are given instead, and the "
                                         "kernel chooses its own split"))
               << '\n';
    if (Networkd) {
        out << "[Match]\nName=" << interface << "\n\n[CAN]\n";
        // The sync segment has no key, being one quantum by definition: segments of 7, 6 and 2
        // make 1 + 7 + 6 + 2 = 16 quanta, sampled after 14, at 87.5%.
        if (k.QuantumNs)
            out << "TimeQuantaNSec=" << *k.QuantumNs << "\nPropagationSegment=" << k.Prop
                << "\nPhaseBufferSegment1=" << k.Phase1 << "\nPhaseBufferSegment2=" << k.Phase2
                << "\nSyncJumpWidth=" << sjw << '\n';
        else
            out << "BitRate=" << BitRateFor(t) << "\nSamplePoint=" << samplePoint
                << "%\nSyncJumpWidth=" << sjw << '\n';
        // Always said, so that a setting left from before does not stay.
        out << "TripleSampling=" << (t.Bit.ThreeSamples ? "yes" : "no") << '\n';
    } else {
        // The same choice between split and bit rate, on one line. "off" is spelled out too, since
        // ip leaves a mode it is not told about unchanged.
        out << "ip link set " << interface << " type can";
        if (k.QuantumNs)
            out << " tq " << *k.QuantumNs << " prop-seg " << k.Prop << " phase-seg1 " << k.Phase1
                << " phase-seg2 " << k.Phase2;
        else
            out << " bitrate " << BitRateFor(t) << " sample-point " << FixedText(t.SamplePoint, 3);
        out << " sjw " << sjw << " triple-sampling " << (t.Bit.ThreeSamples ? "on" : "off") << '\n';
    }
    for (const Rule rule : chosen.Checks)
        Io.Err << Remark(of.Combination + FindingLine(rule, t, of.Node)) << '\n';
    for (const std::string& finding : refused)
        Io.Err << Remark(of.Combination + FindingLine(Severity::Error, "kernel", of.Node, finding)) << '\n';
}
