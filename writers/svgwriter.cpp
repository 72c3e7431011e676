/*
 * Turns each kind of result into SVG text and sends it to standard output or to a file in a
 * folder. A Write overload picks what to draw, builds a title, captions and a file name, and
 * passes the drawing itself to the diagram functions. Single bit pictures go through Picture, and
 * curves and simulated timelines go straight to Document, which alone looks at Folder. Network
 * pictures bypass both and are written to Io.Out. What cannot be drawn, or is left out for want of
 * a folder, is mostly told as a remark on Io.Err, so the SVG stream carries pictures only.
 */
#include "writers/svgwriter.h"

#include "diagram/bitdiagram.h"
#include "diagram/curvesdiagram.h"
#include "diagram/svgdiagram.h"
#include "diagram/timelinediagram.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/registerwordstext.h"
#include "text/report.h"
#include "text/timingphrases.h"
#include "timing/roundtrip.h"
#include "writers/folderfile.h"
#include "writers/outputstream.h"
#include "writers/remark.h"
#include "writers/simulationtext.h"

#include <algorithm>
#include <set>
#include <vector>

// `kind` is put in front as it stands, so a caller that passes one ends it with a space.
std::string PictureTitle(const JudgedTiming& judged, const Combination& combination, std::string_view kind) {
    return std::string(kind) + "CAN_BR " + CanBrText(judged.Word) + " at " + CombinationSetting(combination);
}

std::string PictureSvg(const std::string& title, const JudgedTiming& judged, FindingsCaption caption,
                       PictureWidth width) {
    // Left-out findings pass no caption list at all, which differs from the empty list that a
    // configuration without findings gives.
    if (caption == FindingsCaption::LeftOut)
        return SvgDiagram(DiagramOf(judged.Properties), title, std::nullopt, width);
    std::vector<std::string> captions;
    for (const Rule rule : judged.Checks)
        captions.push_back(FindingLine(rule, judged.Properties));
    return SvgDiagram(DiagramOf(judged.Properties), title, captions, width);
}

// Io is a copy of Streams, but its members are references, so both streams must outlive the
// writer.
SvgWriter::SvgWriter(const WriterSettings& settings, Streams streams)
    : Folder(settings.Folder), Caption(settings.PictureFindings), Width(settings.Width),
      Curves(settings.Curves), Io(streams) {}

void SvgWriter::Write(const CalculatedResult& result) {
    // The failure is handled first because the picture's name needs Quants, which is dereferenced
    // below without a test.
    if (result.Failure != nullptr) {
        Io.Err << Remark(CombinationName(result.Input) + ": " + FailureLine(result)) << '\n';
        return;
    }
    Picture(PictureName(result.Input) + "_" + std::to_string(*result.Quants) + "q",
            PictureTitle(result.Judged, result.Input), result.Judged);
}

namespace {

// A curve's points at about 240 lengths of an axis to `longest`, from 0 to `last`, which is always
// drawn: where `valueAt` has a value that is not negative.
template <typename ValueAt>
std::vector<CurvePoint> PointsByLength(std::uint32_t longest, std::uint32_t last, ValueAt valueAt) {
    std::vector<CurvePoint> points;
    // The division rounds up: an axis of 1000 m gives 1239 / 240 = 5, so a full curve has 201
    // points. The floor of 1 keeps an axis of 0 from giving a step of 0, with which the loop would
    // not move.
    const std::uint32_t step = std::max<std::uint32_t>(1, (longest + 239) / 240);
    // The clamp makes the final step land exactly on `last`, which the exit test below needs, as
    // it compares for equality. With a step of 5 and a last length of 12 the lengths are 0, 5, 10
    // and 12.
    for (std::uint32_t length = 0;; length = std::min(length + step, last)) {
        const std::optional<double> value = valueAt(static_cast<std::uint16_t>(length));
        if (value && *value >= 0)
            points.push_back({static_cast<double>(length), *value});
        if (length == last)
            break;
    }
    return points;
}

// The largest oscillator deviation a word allows at each bus length, up to the longest it works on.
std::vector<CurvePoint> OscillatorRoomByLength(const JudgedTiming& judged, std::uint32_t longest) {
    const std::optional<std::uint16_t> works = LongestBusM(judged.Properties);
    // A word that works at no length gives a curve without points; the caller still adds it, so
    // its label is kept.
    if (!works)
        return {};
    return PointsByLength(longest, *works, [&](std::uint16_t length) -> std::optional<double> {
        // Only the length changes in this copy. The word is then described afresh for that length,
        // because the stored properties hold for the asked length alone.
        BusConditions bus = judged.Properties.Bus;
        bus.Dist = length;
        const std::optional<std::int64_t> room = DescribeTiming(judged.Word, bus).OscillatorBudgetOnBusPpm;
        return room ? std::optional(static_cast<double>(*room)) : std::nullopt;
    });
}

} // namespace

void SvgWriter::Write(const RecommendResult& result) {
    // With nothing ranked there is no curve to draw, so even a run that asks for curves goes on to
    // the closest candidate below.
    if (Curves && !result.Ranked.empty()) {
        // The axis reaches the asked length and the longest length of each candidate, whichever is
        // greatest. It is settled before any curve is sampled, so that all of them share one step.
        std::uint32_t longest = result.Input.Dist;
        for (const Candidate& candidate : result.Ranked)
            longest = std::max<std::uint32_t>(longest, LongestBusM(candidate.Judged.Properties).value_or(0));
        std::vector<Curve> curves;
        for (const Candidate& candidate : result.Ranked)
            curves.push_back({CanBrText(candidate.Judged.Word) + ", " +
                                  PercentText(candidate.Judged.Properties.SamplePoint, 1),
                              OscillatorRoomByLength(candidate.Judged, longest)});
        const std::string svg = SvgCurves(
            curves,
            {"bus length, m",
             "largest oscillator deviation, ppm",
             {{static_cast<double>(result.Input.Dist), std::to_string(result.Input.Dist) + " m asked"}}},
            "The trade of recommend's best at " + CombinationSetting(result.Input), Width);
        Document(PictureName(result.Input) + "_curves.svg", svg);
        return;
    }
    // When nothing qualifies, the closest is drawn with what it breaks, as the text shows it.
    if (result.Closest) {
        Io.Err << Remark(CombinationName(result.Input) + ": " + std::string(NothingQualifiesText) + ". " +
                         result.Blocked)
               << '\n';
        Picture(PictureName(result.Input) + "_closest",
                PictureTitle(result.Closest->Judged, result.Input, "Closest ") + ": " +
                    std::string(NothingQualifiesText),
                result.Closest->Judged);
    }
    // The best keeps the plain name and the others add their rank: index 1 gives "_rank2". With
    // nothing ranked the loop does nothing, so a closest picture stands alone.
    for (std::size_t i = 0; i < result.Ranked.size(); ++i)
        Picture(PictureName(result.Input) + (i > 0 ? "_rank" + std::to_string(i + 1) : ""),
                PictureTitle(result.Ranked[i].Judged, result.Input, "Recommended "), result.Ranked[i].Judged);
}

void SvgWriter::Write(const DecodeResult& result) {
    // A clock of 0 means that none was given; the title then leaves out the frequency, and the
    // name is built without one.
    const std::optional<std::uint32_t> clock =
        result.ClockHz != 0 ? std::optional(result.ClockHz) : std::nullopt;
    Picture(PictureName(*result.Controller, result.Words, clock),
            NamedRegisterText(*result.Controller, result.Words) +
                (clock ? " at " + std::to_string(*clock) + " Hz" : ""),
            result.Judged);
}

namespace {

// The longest length, up to the longest the tool knows, at which the node's worst pair still has
// a margin: a longer bus only takes more of each phase segment 1.
std::uint32_t LastLengthWithAMargin(const BusDescription& bus, const BusJudgement& judged, std::size_t node) {
    // The sign is read from the numerator, so a margin of exactly 0 still counts as kept. No
    // margin at all counts as failing.
    const auto keeps = [&](std::uint32_t length) {
        const std::optional<Ratio> margin =
            WorstMarginAt(bus, judged, node, static_cast<std::uint16_t>(length));
        return margin && margin->Num >= 0;
    };
    // A node that fails even at 0 m also returns 0. PointsByLength then finds no value it may draw
    // at that length, and the node's curve has no points.
    if (!keeps(0))
        return 0;
    // A bisection: `works` is a length known to keep a margin, and `fails` one known not to, or
    // one past the longest length, which is never tried. If the true limit is 5 and the two stand
    // at 0 and 8, the middles 4, 6 and 5 leave 5 and 6, and the answer is 5. It relies on the
    // margin never coming back at a greater length.
    std::uint32_t works = 0, fails = static_cast<std::uint32_t>(LongestBusLengthM) + 1;
    while (fails - works > 1) {
        const std::uint32_t middle = works + (fails - works) / 2;
        (keeps(middle) ? works : fails) = middle;
    }
    return works;
}

// Why a node's curve ends where it does: beyond it the round trip leaves it no phase segment 1,
// or its worst pair no margin; or it does not end within the lengths the tool knows.
std::string WhyItEnds(const BusDescription& bus, const BusJudgement& judged, std::size_t node,
                      std::uint32_t last) {
    // This also keeps the question below, asked at last + 1, within the lengths the tool knows.
    if (last >= static_cast<std::uint32_t>(LongestBusLengthM))
        return "";
    const std::string beyond = " beyond " + std::to_string(last) + " m";
    // The first failing length tells the reason: a margin that exists there must be negative,
    // while a missing one means there was no phase segment 1 to judge.
    return WorstMarginAt(bus, judged, node, static_cast<std::uint16_t>(last + 1))
               ? ": its worst pair's margin runs out" + beyond
               : ": its round trip leaves it no phase segment 1" + beyond;
}

// Each node's worst pair margin against the bus length, the chosen nodes' solid and the given
// ones' dashed, and where the bus stops working: how far the registers carry the bus, and which
// node stops it.
std::string NetworkCurves(const BusDescription& bus, const BusJudgement& judged, PictureWidth width) {
    struct Drawn {
        std::size_t Node;
        std::uint32_t Last; // the longest length it keeps a margin at
    };
    // Two passes are needed: the common axis is known only when the last length of each node has
    // been found, and it sets the step at which the curves are sampled. A node without a worst
    // pair has no curve.
    std::vector<Drawn> drawn;
    std::uint32_t longest = bus.LengthM;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (judged.Nodes[i].WorstPair) {
            drawn.push_back({i, LastLengthWithAMargin(bus, judged, i)});
            longest = std::max(longest, drawn.back().Last);
        }
    std::vector<Curve> curves;
    for (const Drawn& node : drawn) {
        const bool given = !judged.Nodes[node.Node].Chosen;
        curves.push_back({bus.Nodes[node.Node].Name + (given ? ", given" : "") +
                              WhyItEnds(bus, judged, node.Node, node.Last),
                          PointsByLength(longest, node.Last,
                                         [&](std::uint16_t length) -> std::optional<double> {
                                             const std::optional<Ratio> margin =
                                                 WorstMarginAt(bus, judged, node.Node, length);
                                             // The margin is a fraction and the axis is in ppm:
                                             // 0.0012 becomes 1200.
                                             return margin ? std::optional(margin->Value() * 1e6)
                                                           : std::nullopt;
                                         }),
                          given});
    }
    std::vector<CurveMark> marks = {
        {static_cast<double>(bus.LengthM), std::to_string(bus.LengthM) + " m in the file"}};
    // This second mark appears only where the judgement found a length up to which the whole bus
    // works.
    if (judged.WorksUpToM)
        marks.push_back({static_cast<double>(*judged.WorksUpToM),
                         "the bus works up to " + std::to_string(*judged.WorksUpToM) + " m"});
    return SvgCurves(curves, {"bus length, m", "worst pair's margin, ppm", marks},
                     "The nodes' worst pairs against the bus length, " + KilobitsText(bus.BitRate) +
                         " kbit/s (given nodes dashed)",
                     width);
}

} // namespace

void SvgWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    const BusJudgement& judged = result.Judged;
    // Either way a network gives one picture, written straight to Io.Out, so neither Folder nor a
    // file name plays a part here.
    if (Curves) {
        Io.Out << NetworkCurves(bus, judged, Width);
        CheckWritten(Io.Out);
        return;
    }
    std::vector<NodeBit> bits;
    std::vector<std::string> captions = FindingLines(bus, judged);
    double roundTripNs = 0;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const NodeJudgement& n = judged.Nodes[i];
        // A node with a full judgement is drawn from its properties; otherwise the bit the
        // judgement holds comes before the one fixed in the description. A node with none of these
        // has no bit in the picture, though the title still counts it.
        if (n.Judged) {
            bits.push_back({bus.Nodes[i].Name, DiagramOf(n.Judged->Properties)});
        } else if (const std::optional<BitRecord> f =
                       n.Bit ? std::optional(n.Bit->Bit) : bus.Nodes[i].Fixed) {
            // chosen or given, and a node off the bus as its register sets it
            bits.push_back({bus.Nodes[i].Name, DiagramOfRecord(*f)});
        }
        // The picture takes one round trip for the whole bus, the longest of its nodes. A node
        // drawn only from its fixed bit adds nothing to it.
        if (n.Bit)
            roundTripNs = std::max(roundTripNs, *n.Bit->RoundTripNs);
    }
    // The verdict goes in after the findings, so that it closes the caption.
    captions.push_back(BusVerdict(bus, judged));
    // 1e9 over the bit rate is the length of a bit in nanoseconds: 500000 bit/s gives 2000 ns.
    Io.Out << SvgBusDiagram(bits, 1e9 / bus.BitRate, roundTripNs,
                            "A bus of " + CountText(bus.Nodes.size(), "node", "nodes") + " at " +
                                KilobitsText(bus.BitRate) + " kbit/s, " + std::to_string(bus.LengthM) + " m",
                            captions);
    CheckWritten(Io.Out);
}

namespace {

// What the picture of a simulated sample says under its title: where it was taken, what it read
// and its margin, in the figures of the text.
std::string SampleSentence(const SimulatedSample& sample, const PairNames& names) {
    const char* read = sample.Dominant ? "dominant" : "recessive";
    // The wording of the margin follows its sign, while the sentence below follows Wrong(); the
    // two are chosen apart.
    const std::string margin =
        sample.MarginNs < 0 ? DepthText(sample) + " its bit" : "its margin " + MarginText(sample);
    return SentenceStart(WhereText(sample, names)) + ": " +
           (sample.Wrong() ? std::string(read) + " read where " +
                                 (sample.Expected ? "dominant" : "recessive") + " was sent, " + margin + "."
                           : std::string(read) + ", as sent, " + margin + ".");
}

// What the picture's times rest on, and how to read it.
std::string HowToRead(const RunTrace& trace, const SimulatedSample& sample, const PairNames& names) {
    // Transmitter and Node index the two names of the pair, not the nodes of the bus.
    return "A high line is recessive, a low one dominant; the grey ticks are " + names[trace.Transmitter] +
           "'s bit starts, the white ones " + names[sample.Node] + "'s quanta of " +
           NanosecondsText(trace.Nodes[sample.Node].QuantumNs) +
           " (where they are wide enough to draw), the red lines its sample points; tq: a time quantum.";
}

// The delays the run's times rest on.
std::string DelaysCaption(const PairNames& names, const std::array<std::uint32_t, 2>& loopDelaysNs,
                          std::uint32_t cableDelayTenthsNsPerM, std::uint32_t lengthM) {
    // The cable delay is held in tenths, so 55 reads as 5.5 ns/m.
    return "Loop delays: " + names[0] + " " + std::to_string(loopDelaysNs[0]) + " ns, " + names[1] + " " +
           std::to_string(loopDelaysNs[1]) + " ns, half of each on either path; cable " +
           FixedText(cableDelayTenthsNsPerM / 10.0, 1) + " ns/m over " + std::to_string(lengthM) + " m.";
}

// The caption of the delays is left to the callers, since they take the loop delays from different
// places: one figure for both nodes, or one for each node of a bus.
TimelineTexts SampleTexts(const SampleRun& run, const PairNames& names, std::string title) {
    return {names,
            std::move(title),
            {SampleSentence(run.Sample, names)},
            FixedText(run.Sample.MarginNs, 1) + " ns",
            {HowToRead(run.Trace, run.Sample, names)}};
}

// A node's name as a file name: what a file system takes anywhere, nothing that leaves the folder.
std::string FileNameOf(const std::string& name) {
    // The name is taken byte by byte, so a character of two bytes in UTF-8 becomes two
    // underscores, and dots and slashes become underscores too. Different names can therefore end
    // up alike, "a/b" and "a_b" for instance, which the caller has to sort out.
    std::string file;
    for (const char c : name)
        file +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ? c : '_';
    return file;
}

} // namespace

void SvgWriter::Write(const SimulateResult& result) {
    const std::optional<SampleRun> run = WorstSampleRun(result);
    // Without a sample to show, nothing is written, neither a picture nor a remark.
    if (!run)
        return;
    const BusConditions& bus = result.Judged.Properties.Bus;
    TimelineTexts texts =
        SampleTexts(*run, TwoNodeNames, PictureTitle(result.Judged, result.Input, "The worst sample of "));
    // Both nodes have the same loop delay here, because the simulation runs two nodes of one
    // configuration. A missing length is shown as 0 m.
    texts.Captions.push_back(DelaysCaption(TwoNodeNames, {bus.NodeDelayNs, bus.NodeDelayNs},
                                           bus.CableDelayTenthsNsPerM, bus.Dist.value_or(0)));
    Document(PictureName(result.Input) + "_worst_sample.svg", SvgTimeline(run->Trace, run->Sample, texts));
}

void SvgWriter::Write(const SimulateBusResult& result) {
    const BusDescription& bus = *result.Bus;
    // Each failing pair has a picture; with none failing, the pair that comes nearest.
    std::vector<const PairSimulation*> drawn;
    // The pointers lead into result.Pairs, which stays unchanged for the whole call, and they keep
    // its order.
    for (const PairSimulation& pair : result.Pairs)
        if (!pair.Result.Wrong.empty())
            drawn.push_back(&pair);
    // The first pair is the nearest to failing only because Pairs comes with the worst first;
    // another order would draw the wrong one.
    if (drawn.empty() && !result.Pairs.empty())
        drawn.push_back(&result.Pairs.front());
    if (drawn.empty())
        Io.Err << Remark(FindingLine(Severity::Note, {}, {}, "no picture: no two nodes with a timing to run"))
               << '\n';
    // Standard output gets a single picture here, so that it holds one SVG document. Cutting the
    // list to its first entry keeps the worst pair, again by the order of Pairs.
    if (drawn.size() > 1 && !Folder) {
        Io.Err << Remark(std::to_string(drawn.size()) +
                         " pairs take a wrong sample: this is the worst; --output DIR draws each")
               << '\n';
        drawn.resize(1);
    }
    // These are the names taken within this result, without their ending; they are apart from
    // Written, which lasts as long as the writer.
    std::set<std::string> files;
    for (const PairSimulation* pair : drawn) {
        const std::optional<SampleRun> run = WorstSampleRun(result, *pair);
        if (!run)
            continue;
        const BusNode &transmitter = bus.Nodes[pair->Transmitter], &receiver = bus.Nodes[pair->Receiver];
        const PairNames names{transmitter.Name, receiver.Name};
        TimelineTexts texts = SampleTexts(*run, names,
                                          "The worst sample with " + transmitter.Name + " transmitting to " +
                                              receiver.Name + ", " + KilobitsText(bus.BitRate) + " kbit/s, " +
                                              std::to_string(bus.LengthM) + " m");
        texts.Captions.push_back(DelaysCaption(names, {transmitter.LoopDelayNs, receiver.LoopDelayNs},
                                               bus.CableDelayTenthsNsPerM, bus.LengthM));
        // Two names alike as file names keep apart by their nodes' numbers, and by a count where even
        // those meet another pair's name.
        const std::string plain = FileNameOf(transmitter.Name) + "_to_" + FileNameOf(receiver.Name);
        std::string file = plain;
        // The insertion both tests a name and reserves it, so the loop ends with a name no other
        // pair here has. If "A_to_B" is taken, nodes at index 2 and 4 try "A_to_B_3_5", then
        // "A_to_B_3_5_2"; the numbers are one above the indexes.
        for (unsigned again = 1; !files.insert(file).second; ++again)
            file = plain + "_" + std::to_string(pair->Transmitter + 1) + "_" +
                   std::to_string(pair->Receiver + 1) + (again > 1 ? "_" + std::to_string(again) : "");
        Document(file + ".svg", SvgTimeline(run->Trace, run->Sample, texts));
    }
}

void SvgWriter::Picture(const std::string& name, const std::string& title, const JudgedTiming& judged) {
    // Caption and Width come from the settings here, so each picture of a single bit follows the
    // same choices.
    Document(name + ".svg", PictureSvg(title, judged, Caption, Width));
}

void SvgWriter::Document(const std::string& name, const std::string& svg) {
    // The name counts only in a folder; on standard output it is dropped, and the stream is
    // checked after each document.
    if (!Folder) {
        Io.Out << svg;
        CheckWritten(Io.Out);
        return;
    }
    // Written is passed along so that names used for earlier results of this run are known when a
    // later one is written.
    WriteFolderFile(*Folder, name, svg, Written);
}
