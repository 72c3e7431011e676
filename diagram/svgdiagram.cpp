#include "diagram/svgdiagram.h"

#include "diagram/diagramcolours.h"
#include "diagram/svgelement.h"
#include "diagram/svgparts.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"

#include <algorithm>

namespace {

// The bus picture's size and the wide picture's; the narrow one has its own, below.
constexpr double Width = 720;
constexpr double Left = 20;
constexpr double TripHeight = 14;
constexpr double LineHeight = 16;
constexpr std::size_t CaptionColumns = 110; // a caption line of 11 px text fits the width

constexpr const char* CoveredRoundTripInk = "#7a9cc6";

constexpr TextStyle OnSegment{"11", "#ffffff"};
constexpr TextStyle SampleLabel{"12", SampleInk};

// Where one bit's picture puts its parts. The narrow one is drawn at about the size a phone shows
// it, so that its smallest text is 12 units on a width of 320: each label stays readable there.
struct Layout {
    double Width;
    TextStyle Small, OnSegment;
    std::size_t TitleColumns;   // a title line of 14 px bold text that fits the width; 0: one line
    std::size_t CaptionColumns; // the same for a caption line of the small text
    bool FitLabels;             // a label that would not fit its place is shortened or moved
};
constexpr Layout WideLayout{Width, Small, OnSegment, 0, CaptionColumns, false};
constexpr Layout NarrowLayout{320, {"12", Ink}, {"12", "#ffffff"}, 34, 44, true};

// A segment of a bar, its name and length in its tooltip.
std::string SegmentRect(double x, double y, double width, double height, const DiagramSegment& segment,
                        const std::string& tip) {
    return SvgElement("rect")
               .Attribute("class", "segment")
               .Attribute("x", x)
               .Attribute("y", y)
               .Attribute("width", width)
               .Attribute("height", height)
               .Attribute("fill", ColourText(SegmentFillOf(segment.Mark)))
               .Attribute("stroke", "#ffffff")
               .Attribute("stroke-width", "1")
               .WithMarkup(SvgElement("title").WithText(tip)) +
           '\n';
}

std::vector<std::string> CaptionLines(const std::vector<std::string>& captions, std::size_t columns) {
    std::vector<std::string> lines;
    for (const std::string& caption : captions)
        for (const std::string& line : Wrapped(caption, columns))
            lines.push_back(line);
    if (lines.empty())
        lines.emplace_back(NoFindingsText);
    return lines;
}

// One bit's picture from the top: its title, the summary, the bar with its sample point, the round
// trip and the captions, each part's height known before it is drawn.
class BitPicture {
  public:
    BitPicture(const BitDiagram& d, const Layout& layout, const std::string& title)
        : D(d), L(layout), TitleLines(Wrapped(title, layout.TitleColumns)),
          PerQuantum((layout.Width - 2 * Left) / d.Quanta) {
        if (d.RoundTrip)
            TripLines = Wrapped(d.RoundTrip->Caption, layout.CaptionColumns);
    }

    std::string Draw(const std::string& title,
                     const std::optional<std::vector<std::string>>& captions) const {
        const std::vector<std::string> lines =
            captions ? CaptionLines(*captions, L.CaptionColumns) : std::vector<std::string>();
        const double captionTop = LastLineAboveCaptions() + CaptionGap;
        const double height = captions ? captionTop + LineHeight * static_cast<double>(lines.size()) + 8
                                       : captionTop - LineHeight;
        std::string svg = DocumentStart(title, L.Width, height);
        double y = 20;
        for (const std::string& line : TitleLines) {
            svg += Text(Left, y, "start", Title, line);
            y += 18;
        }
        std::string summary = std::to_string(D.Quanta) + " tq";
        if (D.QuantumNs)
            summary += " of " + FixedText(*D.QuantumNs, 2) + " ns, " +
                       NanosecondsText(*D.QuantumNs * D.Quanta) + " a bit";
        svg += Text(Left, Below(), "start", Summary, summary);
        svg += Segments() + SamplePoint();
        if (D.RoundTrip)
            svg += RoundTrip(*D.RoundTrip);
        y = captionTop;
        for (const std::string& line : lines) {
            svg += Text(Left, y, "start", L.Small, line);
            y += LineHeight;
        }
        return svg + SvgElement("svg").Close() + '\n';
    }

  private:
    // What a longer title pushes down.
    double Below() const { return 38 + 18 * static_cast<double>(TitleLines.size() - 1); }
    double BarTop() const { return Below() + 24; }
    static constexpr double BarHeight = 40;
    double TripTop() const { return BarTop() + 82; }
    static constexpr double SampleLabelDrop = 28; // the sample point's label below the bar
    static constexpr double CaptionGap = 22;      // from the last line above the captions to the first
    double TripLineTop() const { return TripTop() + TripHeight + 14; }

    // The baseline of the round trip's last line, or without a round trip the sample point's label.
    double LastLineAboveCaptions() const {
        if (TripLines.empty())
            return BarTop() + BarHeight + SampleLabelDrop;
        return TripLineTop() + LineHeight * static_cast<double>(TripLines.size() - 1);
    }

    // The bar to scale: every quantum lasts the same, so each gets the same width. A segment too
    // narrow for its name shows its mark, and for "8 tq" its count alone.
    std::string Segments() const {
        const SvgElement group = SvgElement("g").Attribute("id", "segments");
        std::string svg = group.Open() + '\n';
        double x = Left;
        for (const DiagramSegment& segment : D.Segments) {
            const double width = PerQuantum * segment.Quanta;
            std::string tip = std::string(segment.Name) + ": " + std::to_string(segment.Quanta) + " tq";
            if (D.QuantumNs)
                tip += ", " + NanosecondsText(*D.QuantumNs * segment.Quanta);
            const std::string name = segment.Name, count = std::to_string(segment.Quanta);
            const bool roomy = !L.FitLabels;
            svg += SegmentRect(x, BarTop(), width, BarHeight, segment, tip);
            svg += Text(x + width / 2, BarTop() - 6, "middle", L.Small,
                        roomy || TextWidth(name.size(), L.Small) <= width + 4 ? name
                                                                              : std::string(1, segment.Mark));
            svg += Text(x + width / 2, BarTop() + BarHeight / 2 + 4, "middle", L.OnSegment,
                        roomy || TextWidth(count.size() + 3, L.OnSegment) <= width ? count + " tq" : count);
            x += width;
        }
        svg += group.Close() + '\n';
        // The quanta within the segments.
        for (unsigned q = 1; q < D.Quanta; ++q)
            svg += VerticalLine(SvgElement("line"), Left + PerQuantum * q, BarTop() + BarHeight - 6,
                                BarTop() + BarHeight, "#ffffff", "1");
        return svg;
    }

    std::string SamplePoint() const {
        const double x = Left + PerQuantum * D.QuantaBeforeSample;
        const double labelWidth = TextWidth(D.SampleLabel.size(), SampleLabel);
        const char* anchor = !L.FitLabels                          ? (x > Width - 160 ? "end" : "middle")
                             : x + labelWidth / 2 > L.Width - Left ? "end"
                             : x - labelWidth / 2 < Left           ? "start"
                                                                   : "middle";
        return VerticalLine(SvgElement("line").Attribute("id", "sample-point"), x, BarTop() - 4,
                            BarTop() + BarHeight + 14, SampleInk, "2") +
               Text(x, BarTop() + BarHeight + SampleLabelDrop, anchor, SampleLabel, D.SampleLabel);
    }

    // From the start of the propagation segment, cut at the end of the bit.
    std::string RoundTrip(const DiagramRoundTrip& trip) const {
        const double start = Left + PerQuantum;
        const double width = std::min(trip.Ns / *D.QuantumNs * PerQuantum, L.Width - Left - start);
        std::string svg =
            SvgElement("rect")
                .Attribute("id", "round-trip")
                .Attribute("x", start)
                .Attribute("y", TripTop())
                .Attribute("width", width)
                .Attribute("height", TripHeight)
                .Attribute("fill", trip.Covered ? CoveredRoundTripInk : ColourText(ShortRoundTripFill))
                .Empty() +
            '\n';
        double y = TripLineTop();
        for (const std::string& line : TripLines) {
            svg += Text(start, y, "start", L.Small, line);
            y += LineHeight;
        }
        return svg;
    }

    const BitDiagram& D;
    const Layout& L;
    std::vector<std::string> TitleLines, TripLines;
    double PerQuantum;
};

} // namespace

std::string SvgDiagram(const BitDiagram& d, const std::string& title,
                       const std::optional<std::vector<std::string>>& captions, PictureWidth width) {
    const Layout& layout = width == PictureWidth::Narrow ? NarrowLayout : WideLayout;
    return BitPicture(d, layout, title).Draw(title, captions);
}

std::string SvgBusDiagram(const std::vector<NodeBit>& nodes, double bitNs, double roundTripNs,
                          const std::string& title, const std::vector<std::string>& captions) {
    constexpr double NameWidth = 110;
    constexpr double RowTop = 62;
    constexpr double RowHeight = 44;
    constexpr double BarHeightOfRow = 24;
    const double left = Left + NameWidth, width = Width - left - Left;
    const std::vector<std::string> lines = CaptionLines(captions, CaptionColumns);
    const double tripTop = RowTop + RowHeight * static_cast<double>(nodes.size()) + 8;
    const double captionTop = tripTop + 48;
    const double height = captionTop + LineHeight * static_cast<double>(lines.size()) + 8;
    std::string svg = DocumentStart(title, Width, height);
    svg += Text(Left, 20, "start", Title, title);
    svg +=
        Text(Left, 38, "start", Summary, "one bit of " + NanosecondsText(bitNs) + " on every node, to scale");
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        const BitDiagram& d = nodes[row].Bit;
        const double top = RowTop + RowHeight * static_cast<double>(row);
        const double perQuantum = width / d.Quanta;
        svg += Text(Left, top + BarHeightOfRow / 2 + 4, "start", Small, nodes[row].Name);
        double x = left;
        const SvgElement group = SvgElement("g").Attribute("class", "node");
        svg += group.Open() + '\n';
        for (std::size_t i = 0; i < d.Segments.size(); ++i) {
            const double segmentWidth = perQuantum * d.Segments[i].Quanta;
            svg += SegmentRect(x, top, segmentWidth, BarHeightOfRow, d.Segments[i],
                               std::string(d.Segments[i].Name) + ": " + std::to_string(d.Segments[i].Quanta) +
                                   " tq");
            x += segmentWidth;
        }
        const double sampleX = left + perQuantum * d.QuantaBeforeSample;
        svg += VerticalLine(SvgElement("line").Attribute("class", "sample-point"), sampleX, top - 3,
                            top + BarHeightOfRow + 3, SampleInk, "2");
        svg += sampleX > Width - 140
                   ? Text(sampleX - 4, top + BarHeightOfRow + 14, "end", Small, d.SampleLabel)
                   : Text(sampleX + 4, top + BarHeightOfRow + 14, "start", Small, d.SampleLabel);
        svg += group.Close() + '\n';
    }
    // The longest of the nodes' round trips, against the bit it must fit into: each node's own must
    // end before its sample point, a quantum of phase segment 1 to spare.
    const double start = left;
    const double tripWidth = std::min(roundTripNs / bitNs * width, left + width - start);
    svg += SvgElement("rect")
               .Attribute("id", "round-trip")
               .Attribute("x", start)
               .Attribute("y", tripTop)
               .Attribute("width", tripWidth)
               .Attribute("height", TripHeight)
               .Attribute("fill", CoveredRoundTripInk)
               .Empty() +
           '\n';
    svg += Text(start, tripTop + TripHeight + 14, "start", Small,
                "each node's own round trip (longest " + NanosecondsText(roundTripNs) +
                    ") must leave a quantum of phase segment 1");
    double y = captionTop;
    for (const std::string& line : lines) {
        svg += Text(Left, y, "start", Small, line);
        y += LineHeight;
    }
    return svg + SvgElement("svg").Close() + '\n';
}
