// A picture of one sample the bit timing logic took, in the bits around it: the transmitter's
// bits as it drives them, the other node's where it drives any, the bus as the sampling node sees
// it after the delays, and that node's own bits with their quanta, its synchronisations and its
// sample points; the margin from the sample to the nearer edge of its bit marked with its figure.
#pragma once

#include "simulation/runtrace.h"
#include "simulation/twonodes.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// How many of the sampling node's bits are drawn on either side of the one it sampled.
constexpr std::size_t TimelineBitsAround = 2;

// What the picture says in words, from the writer that knows the nodes' names.
struct TimelineTexts {
    std::array<std::string, 2> Names; // by node of the run
    std::string Title;
    std::vector<std::string> Summary;  // under the title
    std::string Margin;                // on the margin's bracket: short, to fit between sample lines
    std::vector<std::string> Captions; // under the picture
};

// A label's box as the picture places it.
struct LabelBox {
    double Left, Top, Right, Bottom;
    std::string Text;
};

// The picture, and where it put what must stay apart: no label crosses a sample line or another
// label.
struct DrawnTimeline {
    std::string Svg;
    std::vector<LabelBox> Labels;     // the plot's: rows, bits, margin, jumps, the time axis
    std::vector<double> SampleLinesX; // each from SampleLinesTop down to SampleLinesBottom
    double SampleLinesTop, SampleLinesBottom;
};

DrawnTimeline DrawTimeline(const RunTrace& trace, const SimulatedSample& sample, const TimelineTexts& texts);

std::string SvgTimeline(const RunTrace& trace, const SimulatedSample& sample, const TimelineTexts& texts);
