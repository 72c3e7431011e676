// A picture of trades: lines over one axis each, as for the largest oscillator deviation each
// candidate allows against the bus's length, one line a candidate, labelled, and a mark where the
// length asked for stands.
#pragma once

#include "diagram/svgparts.h"

#include <string>
#include <vector>

struct CurvePoint {
    double X, Y;
};

struct Curve {
    std::string Label;              // "0x00051741, 87.5 %"
    std::vector<CurvePoint> Points; // in order of X
    bool Dashed = false;            // a curve of something given, beside those chosen
};

// A vertical mark across the plot, labelled: "20 m asked".
struct CurveMark {
    double X;
    std::string Label;
};

struct CurveAxes {
    std::string X, Y; // "bus length, m", "largest oscillator deviation, ppm"
    std::vector<CurveMark> Marks;
};

// The SVG document: title, axes from 0 to the largest X and Y of any curve with round ticks,
// one polyline each in the bit pictures' colours, a legend in the curves' order, and the marks,
// each label a line lower than the one before.
std::string SvgCurves(const std::vector<Curve>& curves, const CurveAxes& axes, const std::string& title,
                      PictureWidth width = PictureWidth::Wide);
