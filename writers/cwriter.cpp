/*
 * Turns each kind of result into C text on the output stream: comment lines, and a #define for
 * each register word that has a value. Each Write forms the name and the setting text first,
 * writes the findings as comments, then the defines. Where there is no configuration, a comment
 * that starts with the same name takes the place of the define. CIdentifierClash builds its names
 * through the same NodeDefineName as the network overload, which does no clash check of its own,
 * so the two must keep naming alike.
 */
#include "writers/cwriter.h"

#include "text/ccommenttext.h"
#include "text/identifiertext.h"
#include "text/quantitytext.h"
#include "text/quotedtext.h"
#include "text/report.h"
#include "text/timingphrases.h"

#include <utility>
#include <vector>

namespace {

// "/* text */", whatever the text holds.
std::string Comment(const std::string& text) { return "/* " + CCommentText(text) + " */"; }

// "#define NAME 0x000B2112u /* 47923200 Hz, 500 kbit/s, 20 m: 8 quanta, sample point 62.5 %, ... */"
void WriteDefine(std::ostream& out, const std::string& name, const std::string& value,
                 const BitTimingProperties& bit, const std::string& setting, const std::string& facts) {
    // The u suffix is added here, so the value must arrive as a bare literal such as 0x000B2112.
    // The name goes out as it stands and must already be a C identifier, while the setting and
    // facts pass through Comment.
    out << "#define " << name << ' ' << value << "u "
        << Comment(setting + ": " + std::to_string(bit.Quanta) + " quanta, sample point " +
                   PercentText(bit.SamplePoint, 1) + ", " + facts)
        << '\n';
}

void WriteDefine(std::ostream& out, const std::string& name, const JudgedTiming& judged,
                 const std::string& setting, const std::string& facts) {
    // Word and properties come from the same judged timing, so the value and the quanta in its
    // comment cannot drift apart.
    WriteDefine(out, name, CanBrText(judged.Word), judged.Properties, setting, facts);
}

// The findings of a configuration, each a comment above its #define.
void WriteFindings(std::ostream& out, const JudgedTiming& judged) {
    for (const Rule rule : judged.Checks)
        out << Comment(FindingLine(rule, judged.Properties)) << '\n';
}

// Where a combination has no configuration, a comment in place of its #define.
void WriteNoDefine(std::ostream& out, const std::string& name, const std::string& reason,
                   const std::string& setting) {
    // The name appears inside the comment alone, so firmware that uses it fails to compile unless
    // something else defines it.
    out << Comment(name + ": " + reason + " (" + setting + ")") << '\n';
}

} // namespace

void CWriter::Write(const CalculatedResult& result) {
    const std::string name = DefineName(result.Input, Settings.Varying);
    const std::string setting = CombinationSetting(result.Input);
    // A failed calculation returns before the judged timing and its error are read.
    if (result.Failure != nullptr) {
        WriteNoDefine(Io.Out, name, FailureLine(result), setting);
        Io.Out << Comment(FailureReason(result)) << '\n';
        return;
    }
    WriteFindings(Io.Out, result.Judged);
    WriteDefine(Io.Out, name, result.Judged, setting,
                "error " + ErrorPercentText(result.Timing.Error, U'.') + " %");
}

void CWriter::Write(const RecommendResult& result) {
    const std::string name = DefineName(result.Input, Settings.Varying);
    const std::string setting = CombinationSetting(result.Input);
    // An empty ranking still leaves two lines: the name with its setting, then what blocked the
    // search.
    if (result.Ranked.empty()) {
        WriteNoDefine(Io.Out, name, std::string(NothingQualifiesText), setting);
        Io.Out << Comment(result.Blocked) << '\n';
        return;
    }
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        const BitTimingProperties& p = result.Ranked[i].Judged.Properties;
        WriteFindings(Io.Out, result.Ranked[i].Judged);
        // The first choice keeps the bare name and later ones are numbered from 2: i = 1 gives
        // NAME_2, i = 2 gives NAME_3. The bit-rate error is dereferenced unchecked, so a ranked
        // choice must have one.
        WriteDefine(Io.Out, name + (i > 0 ? "_" + std::to_string(i + 1) : ""), result.Ranked[i].Judged,
                    setting,
                    "tolerance " + TolerancesText(p) + ", bit-rate error " + PercentText(*p.BitRateError, 2));
    }
}

namespace {

// "BTR0_BRIDGE": the register word's name, then the node's.
std::string NodeDefineName(const ControllerDescriptor& controller, std::size_t word,
                           const std::string& node) {
    // The two parts are joined before the conversion, so the finished name is converted as a
    // whole.
    return IdentifierText(std::string(controller.Words[word].Name) + "_" + node);
}

} // namespace

std::optional<std::string> CIdentifierClash(const BusDescription& bus) {
    // Each #define name with the node that gets it, as Write(NetworkResult) names them.
    std::vector<std::pair<std::string, std::size_t>> names;
    // Nodes without a register get no define and cannot clash. The search stops at the first clash
    // it meets.
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (const ControllerDescriptor* controller = RegisterOf(bus.Nodes[i]))
            for (std::size_t w = 0; w < controller->WordCount; ++w) {
                const std::string name = NodeDefineName(*controller, w, bus.Nodes[i].Name);
                // Names are compared after conversion, so node names that differ as typed can
                // still clash. The test on the node index keeps a node's own words from being
                // reported against each other.
                for (const auto& [other, node] : names)
                    if (other == name && node != i)
                        return "nodes '" + QuotedText(bus.Nodes[node].Name) + "' and '" +
                               QuotedText(bus.Nodes[i].Name) + "' both give the C name " + name +
                               ": name them apart for --format c";
                names.emplace_back(name, i);
            }
    return std::nullopt;
}

void CWriter::Write(const RegisterRecommendResult& result) {
    const ControllerDescriptor& controller = *result.Request.Controller;
    const std::string setting = CombinationSetting(result.Input);
    // One name per register word. Word 0's name also stands for the whole controller when nothing
    // qualifies.
    const auto name = [&](std::size_t word) {
        return DefineName(result.Input, Settings.Varying, IdentifierText(controller.Words[word].Name));
    };
    if (result.Ranked.empty()) {
        WriteNoDefine(Io.Out, name(0), std::string(NothingQualifiesText), setting);
        Io.Out << Comment(result.Blocked) << '\n';
        return;
    }
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        const RegisterChoice& choice = result.Ranked[i];
        const BitTimingProperties& p = choice.Properties;
        for (const Rule rule : choice.Checks)
            Io.Out << Comment(FindingLine(rule, p)) << '\n';
        // All words of one choice share its suffix: the second choice of a two-word controller
        // gives both names _2. Each value is written with its own word's number of hex digits.
        for (std::size_t w = 0; w < controller.WordCount; ++w)
            WriteDefine(Io.Out, name(w) + (i > 0 ? "_" + std::to_string(i + 1) : ""),
                        HexText(choice.Words[w], controller.Words[w].HexDigits), p, setting,
                        "tolerance " + TolerancesText(p) + ", bit-rate error " +
                            PercentText(*p.BitRateError, 2));
    }
}

void CWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    // Above the defines, as for a single word, and what the bus comes to.
    for (const std::string& finding : FindingLines(bus, result.Judged))
        Io.Out << Comment(finding) << '\n';
    Io.Out << Comment(BusVerdict(bus, result.Judged)) << '\n';
    // The judgements are matched to the nodes by position, so both lists must keep the same order
    // and length.
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        const NodeJudgement& n = result.Judged.Nodes[i];
        const ControllerDescriptor* controller = RegisterOf(node);
        const std::optional<std::uint32_t> clock = ClockOf(node);
        if (!controller || !clock)
            continue; // a node given in quanta has no register to write
        const std::string setting = node.Name + ": " + std::to_string(*clock) + " Hz, " +
                                    KilobitsText(bus.BitRate) + " kbit/s on " + std::to_string(bus.LengthM) +
                                    " m";
        // Word 0's name alone marks the node as having no configuration, however many words its
        // controller has.
        if (!n.Bit) {
            WriteNoDefine(Io.Out, NodeDefineName(*controller, 0, node.Name),
                          "no configuration keeps every rule", setting);
            continue;
        }
        const std::string facts = std::string(n.Chosen ? "chosen" : "given") + ", tolerance " +
                                  ToleranceText(n.Bit->ToleranceOnBus->Value()) + " on this bus";
        // A node with a judged word gets its define from that word, under word 0's name. The
        // continue keeps the loop below from defining the same name again.
        if (n.Judged) {
            WriteDefine(Io.Out, NodeDefineName(*controller, 0, node.Name), *n.Judged, setting, facts);
            continue;
        }
        // The index picks both the value and the controller's word name, so the registers must be
        // in the order of the controller's words.
        for (std::size_t w = 0; w < n.Registers.size(); ++w)
            WriteDefine(Io.Out, NodeDefineName(*controller, w, node.Name),
                        HexText(n.Registers[w].Value, n.Registers[w].HexDigits), *n.Bit, setting, facts);
    }
}
