#include "diagram/svgdiagram.h"

#include "text/fixedtext.h"
#include "text/quantitytext.h"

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

// One colour a segment, chosen to stay apart for the colour-blind; white text reads on all four.
constexpr const char* SegmentFill[] = {"#6b6b6b", "#3b6ea5", "#3f8f3a", "#c8661d"};

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '"')
            escaped += "&quot;";
        else
            escaped += c;
    }
    return escaped;
}

std::string Number(double value) { return FixedText(value, 2); }

std::string Text(double x, double y, const std::string& anchor, const std::string& style,
                 const std::string& content) {
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\" " + style +
           ">" + Escaped(content) + "</text>\n";
}

// Breaks a sentence at spaces into lines of at most CaptionColumns characters.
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

} // namespace

std::string SvgDiagram(const BitDiagram& d, const std::string& title,
                       const std::vector<std::string>& captions) {
    std::vector<std::string> captionLines;
    for (const std::string& caption : captions)
        for (const std::string& line : Wrapped(caption))
            captionLines.push_back(line);
    if (captionLines.empty())
        captionLines.push_back("No findings: every bit-timing rule holds.");
    const double height = CaptionTop + LineHeight * static_cast<double>(captionLines.size()) + 8;
    const double perQuantum = BarWidth / d.Quanta; // the bit to scale: every quantum lasts the same
    const std::string font = "font-family=\"sans-serif\"";
    const std::string small = font + " font-size=\"11\" fill=\"#222222\"";

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      Number(Width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(Width) +
                      " " + Number(height) + "\">\n<title>" + Escaped(title) + "</title>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Number(Width) + "\" height=\"" + Number(height) +
           "\" fill=\"#ffffff\"/>\n";
    std::string summary = std::to_string(d.Quanta) + " tq";
    if (d.QuantumNs)
        summary += " of " + FixedText(*d.QuantumNs, 2) + " ns, " + NanosecondsText(*d.QuantumNs * d.Quanta) +
                   " a bit";
    svg += Text(Left, 20, "start", font + " font-size=\"14\" font-weight=\"bold\" fill=\"#222222\"", title);
    svg += Text(Left, 38, "start", font + " font-size=\"12\" fill=\"#222222\"", summary);

    svg += "<g id=\"segments\">\n";
    double x = Left;
    for (std::size_t i = 0; i < d.Segments.size(); ++i) {
        const DiagramSegment& segment = d.Segments[i];
        const double width = perQuantum * segment.Quanta;
        std::string tip = std::string(segment.Name) + ": " + std::to_string(segment.Quanta) + " tq";
        if (d.QuantumNs)
            tip += ", " + NanosecondsText(*d.QuantumNs * segment.Quanta);
        svg += "<rect class=\"segment\" x=\"" + Number(x) + "\" y=\"" + Number(BarTop) + "\" width=\"" +
               Number(width) + "\" height=\"" + Number(BarHeight) + "\" fill=\"" + SegmentFill[i] +
               "\" stroke=\"#ffffff\" stroke-width=\"1\"><title>" + Escaped(tip) + "</title></rect>\n";
        svg += Text(x + width / 2, BarTop - 6, "middle", small, segment.Name);
        svg += Text(x + width / 2, BarTop + BarHeight / 2 + 4, "middle",
                    font + " font-size=\"11\" fill=\"#ffffff\"", std::to_string(segment.Quanta) + " tq");
        x += width;
    }
    svg += "</g>\n";
    // The quanta within the segments.
    for (unsigned q = 1; q < d.Quanta; ++q)
        svg += "<line x1=\"" + Number(Left + perQuantum * q) + "\" y1=\"" + Number(BarTop + BarHeight - 6) +
               "\" x2=\"" + Number(Left + perQuantum * q) + "\" y2=\"" + Number(BarTop + BarHeight) +
               "\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n";

    const double sampleX = Left + perQuantum * d.QuantaBeforeSample;
    svg += "<line id=\"sample-point\" x1=\"" + Number(sampleX) + "\" y1=\"" + Number(BarTop - 4) +
           "\" x2=\"" + Number(sampleX) + "\" y2=\"" + Number(BarTop + BarHeight + 14) +
           "\" stroke=\"#c0142c\" stroke-width=\"2\"/>\n";
    svg += Text(sampleX, BarTop + BarHeight + 28, sampleX > Width - 160 ? "end" : "middle",
                font + " font-size=\"12\" fill=\"#c0142c\"",
                "sample point " + PercentText(d.SamplePoint, 1) +
                    (d.SampledThrice ? ", sampled three times" : ""));

    if (d.QuantumNs && d.RoundTripNs && d.PropSegmentNs) {
        const double start = Left + perQuantum;
        const double tripWidth =
            std::min(*d.RoundTripNs / *d.QuantumNs * perQuantum, Left + BarWidth - start);
        const bool covered = *d.PropSegmentNs >= *d.RoundTripNs;
        svg += "<rect id=\"round-trip\" x=\"" + Number(start) + "\" y=\"" + Number(TripTop) + "\" width=\"" +
               Number(tripWidth) + "\" height=\"" + Number(TripHeight) + "\" fill=\"" +
               (covered ? "#7a9cc6" : "#d9534f") + "\"/>\n";
        const double spare = *d.PropSegmentNs - *d.RoundTripNs;
        svg += Text(start, TripTop + TripHeight + 14, "start", small,
                    "round trip " + NanosecondsText(*d.RoundTripNs) + " on " + std::to_string(*d.Dist) +
                        " m; propagation segment " + NanosecondsText(*d.PropSegmentNs) + ": " +
                        (covered ? "covered, " + NanosecondsText(spare) + " to spare"
                                 : NanosecondsText(-spare) + " short"));
    }

    double y = CaptionTop;
    for (const std::string& line : captionLines) {
        svg += Text(Left, y, "start", small, line);
        y += LineHeight;
    }
    return svg + "</svg>\n";
}
