#include "diagram/textdiagram.h"

#include "text/fixedtext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t Columns = 80;
constexpr std::size_t ColumnsPerQuantum = 2; // the mark and a space, or the bar closing a segment

std::string Cells(const BitDiagram& d) {
    std::string line;
    for (const DiagramSegment& segment : d.Segments) {
        line += '|';
        for (unsigned i = 0; i < segment.Quanta; ++i)
            line += (i > 0 ? " " : "") + std::string(1, segment.Mark);
    }
    line += "|  " + std::to_string(d.Quanta) + " tq";
    if (d.QuantumNs)
        line += " of " + FixedText(*d.QuantumNs, 2) + " ns";
    return line;
}

std::string SampleMark(const BitDiagram& d) {
    return std::string(ColumnsPerQuantum * d.QuantaBeforeSample, ' ') + "^ " + d.SampleLabel;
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
