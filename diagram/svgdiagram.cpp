#include "diagram/svgdiagram.h"

#include "diagram/diagramcolours.h"
#include "diagram/svgelement.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"

#include <algorithm>

namespace {

constexpr double Width = 720;
constexpr double Left = 20;
constexpr double BarWidth = Width - 2 * Left;
constexpr double BarTop = 62;
constexpr double BarHeight = 40;
constexpr double TripTop = 144;
constexpr double TripHeight = 14;
constexpr double CaptionTop = 194;
constexpr double LineHeight = 16;
constexpr std::size_t CaptionColumns = 110; // a caption line of 11 px text fits the width

constexpr const char* Ink = "#222222";
constexpr const char* SampleInk = "#c0142c";
constexpr const char* CoveredRoundTripInk = "#7a9cc6";

// "#6b6b6b"
std::string ColourText(std::uint32_t rgb) {
    constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += Digits[(rgb >> shift) & 0xF];
    return text;
}

struct TextStyle {
    const char* Size;
    const char* Fill;
    bool Bold = false;
};
constexpr TextStyle Title{"14", Ink, true};
constexpr TextStyle Summary{"12", Ink};
constexpr TextStyle Small{"11", Ink};
constexpr TextStyle OnSegment{"11", "#ffffff"};
constexpr TextStyle SampleLabel{"12", SampleInk};

std::string Text(double x, double y, const char* anchor, const TextStyle& style, const std::string& content) {
    SvgElement text("text");
    text.Attribute("x", x).Attribute("y", y).Attribute("text-anchor", anchor);
    text.Attribute("font-family", "sans-serif").Attribute("font-size", style.Size);
    if (style.Bold)
        text.Attribute("font-weight", "bold");
    return text.Attribute("fill", style.Fill).WithText(content) + '\n';
}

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

// A vertical line at `x` from `y1` to `y2`; `line` carries its id or class, if any.
std::string VerticalLine(SvgElement line, double x, double y1, double y2, const char* stroke,
                         const char* strokeWidth) {
    return line.Attribute("x1", x)
               .Attribute("y1", y1)
               .Attribute("x2", x)
               .Attribute("y2", y2)
               .Attribute("stroke", stroke)
               .Attribute("stroke-width", strokeWidth)
               .Empty() +
           '\n';
}

std::vector<std::string> Wrapped(const std::string& sentence) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < sentence.size()) {
        const std::size_t space = std::min(sentence.find(' ', at), sentence.size());
        const std::string word = sentence.substr(at, space - at);
        if (!line.empty() && line.size() + 1 + word.size() > CaptionColumns) {
            lines.push_back(line);
            line = "    " + word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        at = space + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> CaptionLines(const std::vector<std::string>& captions) {
    std::vector<std::string> lines;
    for (const std::string& caption : captions)
        for (const std::string& line : Wrapped(caption))
            lines.push_back(line);
    if (lines.empty())
        lines.emplace_back(NoFindingsText);
    return lines;
}

// The document up to its content: the SVG root of the picture's size, its title, and an opaque
// ground, so that the picture reads the same in light and dark viewers.
std::string DocumentStart(const std::string& title, double height) {
    const std::string size = FixedText(Width, 2) + " " + FixedText(height, 2);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                      SvgElement("svg")
                          .Attribute("xmlns", "http://www.w3.org/2000/svg")
                          .Attribute("version", "1.1")
                          .Attribute("width", Width)
                          .Attribute("height", height)
                          .Attribute("viewBox", "0 0 " + size)
                          .Open() +
                      '\n' + SvgElement("title").WithText(title) + '\n';
    svg += SvgElement("rect")
               .Attribute("x", "0")
               .Attribute("y", "0")
               .Attribute("width", Width)
               .Attribute("height", height)
               .Attribute("fill", "#ffffff")
               .Empty() +
           '\n';
    return svg;
}

std::string Header(const BitDiagram& d, const std::string& title, double height) {
    std::string svg = DocumentStart(title, height);
    std::string summary = std::to_string(d.Quanta) + " tq";
    if (d.QuantumNs)
        summary += " of " + FixedText(*d.QuantumNs, 2) + " ns, " + NanosecondsText(*d.QuantumNs * d.Quanta) +
                   " a bit";
    return svg + Text(Left, 20, "start", Title, title) + Text(Left, 38, "start", Summary, summary);
}

// The bar to scale: every quantum lasts the same, so each gets the same width.
std::string Segments(const BitDiagram& d, double perQuantum) {
    const SvgElement group = SvgElement("g").Attribute("id", "segments");
    std::string svg = group.Open() + '\n';
    double x = Left;
    for (std::size_t i = 0; i < d.Segments.size(); ++i) {
        const DiagramSegment& segment = d.Segments[i];
        const double width = perQuantum * segment.Quanta;
        std::string tip = std::string(segment.Name) + ": " + std::to_string(segment.Quanta) + " tq";
        if (d.QuantumNs)
            tip += ", " + NanosecondsText(*d.QuantumNs * segment.Quanta);
        svg += SegmentRect(x, BarTop, width, BarHeight, segment, tip);
        svg += Text(x + width / 2, BarTop - 6, "middle", Small, segment.Name);
        svg += Text(x + width / 2, BarTop + BarHeight / 2 + 4, "middle", OnSegment,
                    std::to_string(segment.Quanta) + " tq");
        x += width;
    }
    svg += group.Close() + '\n';
    // The quanta within the segments.
    for (unsigned q = 1; q < d.Quanta; ++q)
        svg += VerticalLine(SvgElement("line"), Left + perQuantum * q, BarTop + BarHeight - 6,
                            BarTop + BarHeight, "#ffffff", "1");
    return svg;
}

std::string SamplePoint(const BitDiagram& d, double perQuantum) {
    const double x = Left + perQuantum * d.QuantaBeforeSample;
    return VerticalLine(SvgElement("line").Attribute("id", "sample-point"), x, BarTop - 4,
                        BarTop + BarHeight + 14, SampleInk, "2") +
           Text(x, BarTop + BarHeight + 28, x > Width - 160 ? "end" : "middle", SampleLabel, d.SampleLabel);
}

// From the start of the propagation segment, cut at the end of the bit.
std::string RoundTrip(const BitDiagram& d, const DiagramRoundTrip& trip, double perQuantum) {
    const double start = Left + perQuantum;
    const double width = std::min(trip.Ns / *d.QuantumNs * perQuantum, Left + BarWidth - start);
    return SvgElement("rect")
               .Attribute("id", "round-trip")
               .Attribute("x", start)
               .Attribute("y", TripTop)
               .Attribute("width", width)
               .Attribute("height", TripHeight)
               .Attribute("fill", trip.Covered ? CoveredRoundTripInk : ColourText(ShortRoundTripFill))
               .Empty() +
           '\n' + Text(start, TripTop + TripHeight + 14, "start", Small, trip.Caption);
}

std::string Captions(const std::vector<std::string>& lines) {
    std::string svg;
    double y = CaptionTop;
    for (const std::string& line : lines) {
        svg += Text(Left, y, "start", Small, line);
        y += LineHeight;
    }
    return svg;
}

} // namespace

std::string SvgDiagram(const BitDiagram& d, const std::string& title,
                       const std::optional<std::vector<std::string>>& captions) {
    const std::vector<std::string> lines = captions ? CaptionLines(*captions) : std::vector<std::string>();
    const double height =
        captions ? CaptionTop + LineHeight * static_cast<double>(lines.size()) + 8 : CaptionTop - LineHeight;
    const double perQuantum = BarWidth / d.Quanta;
    std::string svg = Header(d, title, height) + Segments(d, perQuantum) + SamplePoint(d, perQuantum);
    if (d.RoundTrip)
        svg += RoundTrip(d, *d.RoundTrip, perQuantum);
    return svg + Captions(lines) + SvgElement("svg").Close() + '\n';
}

std::string SvgBusDiagram(const std::vector<NodeBit>& nodes, double bitNs, double roundTripNs,
                          const std::string& title, const std::vector<std::string>& captions) {
    constexpr double NameWidth = 110;
    constexpr double RowTop = 62;
    constexpr double RowHeight = 44;
    constexpr double BarHeightOfRow = 24;
    const double left = Left + NameWidth, width = Width - left - Left;
    const std::vector<std::string> lines = CaptionLines(captions);
    const double tripTop = RowTop + RowHeight * static_cast<double>(nodes.size()) + 8;
    const double captionTop = tripTop + 48;
    const double height = captionTop + LineHeight * static_cast<double>(lines.size()) + 8;
    std::string svg = DocumentStart(title, height);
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
