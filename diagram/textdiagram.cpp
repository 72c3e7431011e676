#include "diagram/textdiagram.h"

#include "text/fixedtext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t Columns = 80;
constexpr std::size_t ColumnsPerQuantum = 2; // the mark and a space, or the bar closing a segment

// "  80 tq of 25.00 ns": what follows the bar.
std::string QuantaLabel(const BitDiagram& d) {
    std::string label = "  " + std::to_string(d.Quanta) + " tq";
    if (d.QuantumNs)
        label += " of " + FixedText(*d.QuantumNs, 2) + " ns";
    return label;
}

// The columns each segment's marks take: two a quantum where the bar fits the line, else the bit
// scaled to what is left of it, each segment one column at least, a controller's long bit (up to
// 385 quanta) too.
std::vector<std::size_t> SegmentColumns(const BitDiagram& d) {
    const std::size_t label = QuantaLabel(d).size() + std::string(", scaled").size();
    const bool fits = ColumnsPerQuantum * d.Quanta + 1 + label <= Columns;
    // Rounded down, and a column kept aside for each segment that would get none: never wider.
    const std::size_t room = Columns - label - 1 - 2 * d.Segments.size();
    std::vector<std::size_t> columns;
    for (const DiagramSegment& segment : d.Segments)
        columns.push_back(fits ? ColumnsPerQuantum * segment.Quanta - 1
                               : std::max<std::size_t>(1, segment.Quanta * room / d.Quanta));
    return columns;
}

bool Scaled(const BitDiagram& d) {
    return ColumnsPerQuantum * d.Quanta + 1 + QuantaLabel(d).size() + std::string(", scaled").size() >
           Columns;
}

std::string Cells(const BitDiagram& d) {
    const std::vector<std::size_t> columns = SegmentColumns(d);
    std::string line;
    for (std::size_t s = 0; s < d.Segments.size(); ++s) {
        const DiagramSegment& segment = d.Segments[s];
        line += '|';
        if (Scaled(d))
            line += std::string(columns[s], segment.Mark);
        else
            for (unsigned i = 0; i < segment.Quanta; ++i)
                line += (i > 0 ? " " : "") + std::string(1, segment.Mark);
    }
    return line + "|" + QuantaLabel(d) + (Scaled(d) ? ", scaled" : "");
}

// Under the bar that ends the segments before the sample point.
std::string SampleMark(const BitDiagram& d) {
    const std::vector<std::size_t> columns = SegmentColumns(d);
    std::size_t at = 0;
    unsigned quanta = 0;
    for (std::size_t s = 0; s < d.Segments.size() && quanta < d.QuantaBeforeSample; ++s) {
        at += 1 + columns[s];
        quanta += d.Segments[s].Quanta;
    }
    return std::string(at, ' ') + "^ " + d.SampleLabel;
}

// The round trip as a bar from the start of the propagation segment, one column per half quantum,
// cut with ">" where it runs past the end of the bit.
std::string RoundTripBar(const BitDiagram& d, const DiagramRoundTrip& trip) {
    const std::size_t start = ColumnsPerQuantum;
    const std::size_t bitEnd = ColumnsPerQuantum * d.Quanta;
    const auto wanted =
        static_cast<std::size_t>(std::max(2.0, std::round(ColumnsPerQuantum * trip.Ns / *d.QuantumNs)));
    const bool cut = start + wanted > bitEnd;
    const std::size_t width = cut ? bitEnd - start : wanted;
    std::string bar = "|" + std::string(width - 1, '=') + (cut ? ">" : "|");
    const std::string label = trip.RoundTripText + " round trip";
    if (label.size() + 2 <= width - 1)
        bar.replace(1 + (width - 1 - label.size()) / 2, label.size(), label);
    return std::string(start, ' ') + bar;
}

} // namespace

std::string TextDiagram(const BitDiagram& d) {
    std::string text = Cells(d) + '\n' + SampleMark(d) + '\n';
    if (d.RoundTrip) {
        const std::string bar = RoundTripBar(d, *d.RoundTrip);
        const std::string& verdict = d.RoundTrip->Verdict;
        if (bar.size() + 2 + verdict.size() <= Columns)
            text += bar + "  " + verdict + '\n';
        else
            text += bar + '\n' + std::string(ColumnsPerQuantum, ' ') + verdict + '\n';
    }
    return text;
}
