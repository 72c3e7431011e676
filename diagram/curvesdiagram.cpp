#include "diagram/curvesdiagram.h"

#include "diagram/diagramcolours.h"
#include "diagram/svgparts.h"
#include "text/fixedtext.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the picture puts its parts. The narrow one is drawn at about the size a phone shows it: its
// smallest text is 12 units on a width of 340, and its title wraps.
struct Layout {
    double Width, TitleLeft, PlotLeft, PlotRight;
    double LegendBelowPlot; // from the plot to the legend: beside the axis label, or under it
    TextStyle Small;
    std::size_t TitleColumns; // 0: one line
};
constexpr Layout WideLayout{720, 20, 70, 700, 42, Small, 0};
constexpr Layout NarrowLayout{340, 10, 52, 326, 60, {"12", Ink}, 38};
constexpr double TitleLine = 18, PlotHeight = 280, LegendLine = 16, UnderAxisLabel = 60;
constexpr int Ticks = 5; // about as many steps on each axis

} // namespace

std::string SvgCurves(const std::vector<Curve>& curves, const CurveAxes& axes, const std::string& title,
                      PictureWidth width) {
    const Layout& layout = width == PictureWidth::Narrow ? NarrowLayout : WideLayout;
    const double PlotLeft = layout.PlotLeft, PlotRight = layout.PlotRight;
    const std::vector<std::string> titleLines = Wrapped(title, layout.TitleColumns);
    // The legend stands beside the axis label where its longest label ends before that, else under it.
    std::size_t longestLabel = 0;
    for (const Curve& curve : curves)
        longestLabel = std::max(longestLabel, curve.Label.size());
    const bool besideAxisLabel = PlotLeft + 30 + TextWidth(longestLabel, layout.Small) <
                                 (PlotLeft + PlotRight) / 2 - TextWidth(axes.X.size(), Summary) / 2;
    const double PlotTop = 50 + TitleLine * static_cast<double>(titleLines.size() - 1),
                 PlotBottom = PlotTop + PlotHeight,
                 LegendTop = PlotBottom + (besideAxisLabel ? layout.LegendBelowPlot : UnderAxisLabel);
    double mostX = 0, mostY = 0;
    for (const CurveMark& mark : axes.Marks)
        mostX = std::max(mostX, mark.X);
    for (const Curve& curve : curves)
        for (const CurvePoint& p : curve.Points)
            mostX = std::max(mostX, p.X), mostY = std::max(mostY, p.Y);
    const double stepX = RoundStep(std::max(mostX, 1.0), Ticks),
                 stepY = RoundStep(std::max(mostY, 1.0), Ticks);
    const double spanX = std::ceil(std::max(mostX, 1.0) / stepX) * stepX,
                 spanY = std::ceil(std::max(mostY, 1.0) / stepY) * stepY;
    const auto x = [&](double value) { return PlotLeft + (PlotRight - PlotLeft) * value / spanX; };
    const auto y = [&](double value) { return PlotBottom - (PlotBottom - PlotTop) * value / spanY; };
    const double height =
        std::max(PlotBottom + 90, LegendTop + LegendLine * static_cast<double>(curves.size()) + 8);

    std::string svg = DocumentStart(title, layout.Width, height);
    for (std::size_t i = 0; i < titleLines.size(); ++i)
        svg += Text(layout.TitleLeft, 24 + TitleLine * static_cast<double>(i), "start", Title, titleLines[i]);
    // The axes, their ticks and labels.
    for (double v = 0; v <= spanX + stepX / 2; v += stepX) {
        svg += VerticalLine(SvgElement("line").Attribute("class", "tick"), x(v), PlotBottom, PlotBottom + 5,
                            Ink, "1");
        svg += Text(x(v), PlotBottom + 18, "middle", layout.Small, RoundText(v));
    }
    for (double v = 0; v <= spanY + stepY / 2; v += stepY) {
        svg += HorizontalLine(SvgElement("line").Attribute("class", "grid"), PlotLeft, PlotRight, y(v),
                              "#dddddd", "1");
        svg += Text(PlotLeft - 6, y(v) + 4, "end", layout.Small, RoundText(v));
    }
    svg +=
        VerticalLine(SvgElement("line").Attribute("class", "axis"), PlotLeft, PlotTop, PlotBottom, Ink, "1");
    svg += HorizontalLine(SvgElement("line").Attribute("class", "axis"), PlotLeft, PlotRight, PlotBottom, Ink,
                          "1");
    svg += Text((PlotLeft + PlotRight) / 2, PlotBottom + 36, "middle", Summary, axes.X);
    svg += Text(PlotLeft, PlotTop - 10, "start", Summary, axes.Y);
    // Each mark, its label beside it on the side where it fits, a line below the one before.
    const TextStyle markLabel{layout.Small.Size, SampleInk};
    for (std::size_t i = 0; i < axes.Marks.size(); ++i) {
        const CurveMark& mark = axes.Marks[i];
        svg +=
            VerticalLine(SvgElement("line").Attribute("class", "mark").Attribute("stroke-dasharray", "4 3"),
                         x(mark.X), PlotTop, PlotBottom, SampleInk, "1.5");
        const bool onTheLeft = x(mark.X) + 4 + TextWidth(mark.Label.size(), markLabel) > PlotRight;
        svg += Text(x(mark.X) + (onTheLeft ? -4 : 4), PlotTop + 12 + LegendLine * static_cast<double>(i),
                    onTheLeft ? "end" : "start", markLabel, mark.Label);
    }
    // One line a curve, its colour that of its place in the legend.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::string colour = ColourText(CurveInk[i % std::size(CurveInk)]);
        std::string points;
        for (const CurvePoint& p : curves[i].Points)
            points += (points.empty() ? "" : " ") + FixedText(x(p.X), 2) + "," + FixedText(y(p.Y), 2);
        SvgElement line = SvgElement("polyline")
                              .Attribute("class", "curve")
                              .Attribute("points", points)
                              .Attribute("fill", "none")
                              .Attribute("stroke", colour)
                              .Attribute("stroke-width", "2");
        SvgElement legend("line");
        if (curves[i].Dashed) {
            line.Attribute("stroke-dasharray", "6 4");
            legend.Attribute("stroke-dasharray", "6 4");
        }
        svg += line.WithMarkup(SvgElement("title").WithText(curves[i].Label)) + '\n';
        const double row = LegendTop + LegendLine * static_cast<double>(i);
        svg += HorizontalLine(legend, PlotLeft, PlotLeft + 24, row - 4, colour, "2");
        svg += Text(PlotLeft + 30, row, "start", layout.Small, curves[i].Label);
    }
    return svg + "</svg>\n";
}
