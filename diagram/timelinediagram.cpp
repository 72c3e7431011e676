#include "diagram/timelinediagram.h"

#include "diagram/diagramcolours.h"
#include "diagram/svgparts.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Width = 720;
constexpr double LabelRight = 116, PlotLeft = 124, PlotRight = 704;
constexpr double LevelHeight = 24, RowPitch = 40; // a level row: recessive high, dominant low
constexpr double BarHeight = 28;
constexpr std::size_t SummaryColumns = 90, CaptionColumns = 90;
constexpr const char* GridInk = "#b0b0b0";
// Every text of the picture at least 12 units, so that it reads at its own size.
constexpr TextStyle PlotText{"12", Ink};
constexpr double PlotTextSize = 12;
// Room kept between a label and a line or another label.
constexpr double LabelGap = 3;

// Characters as drawn: a UTF-8 sequence is one.
std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text's box, from its anchor point on the baseline.
LabelBox BoxOf(double x, double baseline, const char* anchor, const std::string& text) {
    const double width = TextWidth(Characters(text), PlotText);
    const double left = std::string_view(anchor) == "middle" ? x - width / 2
                        : std::string_view(anchor) == "end"  ? x - width
                                                             : x;
    return {left, baseline - PlotTextSize, left + width, baseline + PlotTextSize / 4, text};
}

bool Overlap(const LabelBox& a, const LabelBox& b) {
    return a.Left < b.Right + LabelGap && b.Left < a.Right + LabelGap && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The plot as it is drawn: its markup, and the boxes of its labels and its sample lines, which the
// labels placed later keep clear of.
struct Canvas {
    std::string Body;
    std::vector<LabelBox> Labels;
    std::vector<double> SampleLinesX;
    double SampleLinesTop = 0, SampleLinesBottom = 0;

    bool Free(const LabelBox& box) const {
        if (box.Top < SampleLinesBottom && SampleLinesTop < box.Bottom)
            for (const double x : SampleLinesX)
                if (x > box.Left - LabelGap && x < box.Right + LabelGap)
                    return false;
        return std::none_of(Labels.begin(), Labels.end(), [&](const LabelBox& l) { return Overlap(l, box); });
    }

    // The centre nearest `preferred` within the plot at which a label of `text` is clear of every
    // sample line and label: beside the obstacle nearest it, where the preferred place is taken.
    double FreeCentre(double preferred, double baseline, const std::string& text) const {
        const double half = TextWidth(Characters(text), PlotText) / 2;
        const auto fits = [&](double centre) {
            return centre - half >= PlotLeft && centre + half <= PlotRight &&
                   Free(BoxOf(centre, baseline, "middle", text));
        };
        const double clamped = std::clamp(preferred, PlotLeft + half, PlotRight - half);
        if (fits(clamped))
            return clamped;
        std::vector<double> candidates;
        for (const double x : SampleLinesX)
            candidates.insert(candidates.end(), {x - LabelGap - half - 0.5, x + LabelGap + half + 0.5});
        for (const LabelBox& l : Labels)
            candidates.insert(candidates.end(),
                              {l.Left - LabelGap - half - 0.5, l.Right + LabelGap + half + 0.5});
        std::sort(candidates.begin(), candidates.end(),
                  [&](double a, double b) { return std::fabs(a - preferred) < std::fabs(b - preferred); });
        const auto found = std::find_if(candidates.begin(), candidates.end(), fits);
        return found != candidates.end() ? *found : clamped;
    }

    void Label(double x, double baseline, const char* anchor, const TextStyle& style,
               const std::string& text) {
        Body += Text(x, baseline, anchor, style, text);
        Labels.push_back(BoxOf(x, baseline, anchor, text));
    }

    // A label over lines, kept readable by a halo of the ground around its letters, at the free
    // centre nearest `preferred`.
    void HaloLabel(double preferred, double baseline, const char* fill, const std::string& text) {
        const double centre = FreeCentre(preferred, baseline, text);
        Body += SvgElement("text")
                    .Attribute("x", centre)
                    .Attribute("y", baseline)
                    .Attribute("text-anchor", "middle")
                    .Attribute("font-family", "sans-serif")
                    .Attribute("font-size", PlotText.Size)
                    .Attribute("fill", fill)
                    .Attribute("stroke", "#ffffff")
                    .Attribute("stroke-width", "3")
                    .Attribute("paint-order", "stroke")
                    .WithText(text) +
                '\n';
        Labels.push_back(BoxOf(centre, baseline, "middle", text));
    }
};

// The part of the run drawn: whole bits of the sampling node around the one it sampled.
struct Window {
    // Both ends are inclusive, so loops over the bits run up to and including Last.
    std::size_t First, Last; // of the sampler's bits
    // The start of bit First and the end of bit Last. They must differ, since X divides by their
    // distance.
    double FromNs, ToNs;

    // Linear and not clamped: a time outside the window lands outside the plot, so callers filter
    // first. With a window from 1000 to 11000 ns, 6000 ns lies halfway, at 124 + 580 / 2 = 414.
    double X(double ns) const { return PlotLeft + (PlotRight - PlotLeft) * (ns - FromNs) / (ToNs - FromNs); }
    // Both borders count as inside, so a bit start exactly at the window's end still gets its
    // line.
    bool Holds(double ns) const { return ns >= FromNs && ns <= ToNs; }
};

// Needs at least two entries in BitStartsNs and a `bit` that has an end. With 8 starts there are 7
// bits, 0 to 6; bit 5 then gives first 3 and last 6, and the window ends at start 7.
Window WindowAround(const TracedNode& sampler, std::size_t bit) {
    // The last start ends the frame: every bit before it has an end.
    const std::size_t bits = sampler.BitStartsNs.size() - 1;
    // Compared before subtracting, because the unsigned difference would wrap round for bits 0 and
    // 1.
    const std::size_t first = bit > TimelineBitsAround ? bit - TimelineBitsAround : 0;
    const std::size_t last = std::min(bit + TimelineBitsAround, bits - 1);
    // Index last + 1 exists because last is at most bits - 1 and the list holds one start more
    // than there are bits.
    return {first, last, sampler.BitStartsNs[first], sampler.BitStartsNs[last + 1]};
}

// The level in force at `ns`: the last change at or before it wins, so the changes must be in
// order of time. Ahead of the first change the level is recessive.
bool DominantAt(const std::vector<TracedLevel>& changes, double ns) {
    bool dominant = false;
    for (const TracedLevel& change : changes)
        if (change.AtNs <= ns)
            dominant = change.Dominant;
    return dominant;
}

// Tells whether a node's row is worth drawing. The level at the window's start is asked for too,
// since a node may hold the bus dominant throughout without a change inside the window.
bool ChangesWithin(const std::vector<TracedLevel>& changes, const Window& window) {
    return DominantAt(changes, window.FromNs) ||
           std::any_of(changes.begin(), changes.end(),
                       [&](const TracedLevel& change) { return window.Holds(change.AtNs); });
}

// The levels as a line over the window: recessive at `top`, dominant a row lower.
std::string LevelLine(const std::vector<TracedLevel>& changes, const Window& window, double top,
                      const std::string& tip) {
    // SVG's y grows downwards, so the dominant level, drawn low, has the larger value.
    const auto y = [&](bool dominant) { return FixedText(dominant ? top + LevelHeight : top, 2); };
    // This already takes in a change exactly at the window's start, which is why the loop below
    // accepts only later ones.
    bool level = DominantAt(changes, window.FromNs);
    std::string points = FixedText(PlotLeft, 2) + "," + y(level);
    for (const TracedLevel& change : changes)
        if (change.AtNs > window.FromNs && change.AtNs < window.ToNs && change.Dominant != level) {
            // Two points at the same x make the step upright; a single point would slope the line
            // from the previous change. With top 100 and a dominant change at x 200, the points
            // run 124,100 then 200,100 then 200,124 then 704,124.
            const std::string x = FixedText(window.X(change.AtNs), 2);
            points += " " + x + "," + y(level) + " " + x + "," + y(change.Dominant);
            level = change.Dominant;
        }
    // Carries the last level on to the right edge, also when nothing changed in the window.
    points += " " + FixedText(PlotRight, 2) + "," + y(level);
    return SvgElement("polyline")
               .Attribute("class", "level")
               .Attribute("points", points)
               .Attribute("fill", "none")
               .Attribute("stroke", Ink)
               .Attribute("stroke-width", "2")
               .WithMarkup(SvgElement("title").WithText(tip)) +
           '\n';
}

void RowLabel(Canvas& canvas, double top, const std::string& label) {
    canvas.Label(LabelRight, top + LevelHeight / 2 + 4, "end", PlotText, label);
}

// The width is held at zero or more, because SVG does not allow a negative width on a rect. The
// title child is what viewers show as a tooltip.
std::string Segment(double x1, double x2, double top, std::uint32_t fill, const std::string& tip) {
    return SvgElement("rect")
               .Attribute("class", "segment")
               .Attribute("x", x1)
               .Attribute("y", top)
               .Attribute("width", std::max(x2 - x1, 0.0))
               .Attribute("height", BarHeight)
               .Attribute("fill", ColourText(fill))
               .Attribute("stroke", "#ffffff")
               .Attribute("stroke-width", "1")
               .WithMarkup(SvgElement("title").WithText(tip)) +
           '\n';
}

// A whole count of quanta from a span of time that holds it.
unsigned WholeQuanta(double quanta) { return static_cast<unsigned>(std::lround(quanta)); }

// The sampler's bits as bars of SYNC, TSEG1 and TSEG2 (each as its synchronisations left it), a
// white line between quanta where they are wide enough to tell apart, each bit's name under it.
void SamplerBits(Canvas& canvas, const TracedNode& node, const Window& window, std::size_t sampled,
                 double top) {
    std::string& svg = canvas.Body;
    const double quantum = node.QuantumNs;
    const double quantumWidth = window.X(window.FromNs + quantum) - PlotLeft;
    for (std::size_t bit = window.First; bit <= window.Last; ++bit) {
        const double start = node.BitStartsNs[bit], end = node.BitStartsNs[bit + 1];
        const auto taken = std::find_if(node.Samples.begin(), node.Samples.end(),
                                        [&](const TracedSample& s) { return s.Bit == bit; });
        const double sample = taken != node.Samples.end() ? taken->AtNs : end - node.Tseg2 * quantum;
        const std::string name = "bit " + std::to_string(bit);
        svg += Segment(window.X(start), window.X(start + quantum), top, SegmentFill[0],
                       name + ": SYNC, 1 quantum");
        svg += Segment(window.X(start + quantum), window.X(sample), top, Tseg1Fill,
                       name + ": TSEG1, " + QuantaText(WholeQuanta((sample - start) / quantum - 1)));
        svg += Segment(window.X(sample), window.X(end), top, SegmentFill[3],
                       name + ": TSEG2, " + QuantaText(WholeQuanta((end - sample) / quantum)));
        if (quantumWidth >= 3)
            for (double at = start + quantum; at < end - quantum / 2; at += quantum)
                svg += VerticalLine(SvgElement("line").Attribute("class", "quantum"), window.X(at), top + 1,
                                    top + BarHeight - 1, "#ffffff", "0.75");
        const TextStyle style{PlotText.Size, Ink, bit == sampled};
        canvas.Label((window.X(start) + window.X(end)) / 2, top + BarHeight + 15, "middle", style, name);
    }
}

// Each synchronisation in the window: a mark on the bar and what it did.
void Jumps(Canvas& canvas, const TracedNode& node, const Window& window, double barTop) {
    std::string& svg = canvas.Body;
    for (const TracedJump& jump : node.Jumps) {
        if (!window.Holds(jump.AtNs))
            continue;
        const double x = window.X(jump.AtNs);
        const std::string what = jump.Hard         ? "hard sync"
                                 : jump.Quanta > 0 ? "+" + std::to_string(jump.Quanta) + " tq"
                                                   : "\u2212" + std::to_string(-jump.Quanta) + " tq";
        svg += SvgElement("path")
                   .Attribute("class", "jump")
                   .Attribute("d", "M" + FixedText(x - 4, 2) + "," + FixedText(barTop - 6, 2) + " h8 l-4,6 z")
                   .Attribute("fill", Ink)
                   .WithMarkup(SvgElement("title").WithText(
                       jump.Hard         ? "hard synchronisation on the start of frame"
                       : jump.Quanta > 0 ? "resynchronisation: phase segment 1 lengthened by " +
                                               QuantaText(static_cast<unsigned>(jump.Quanta))
                                         : "resynchronisation: phase segment 2 shortened by " +
                                               QuantaText(static_cast<unsigned>(-jump.Quanta)))) +
               '\n';
        canvas.HaloLabel(x, barTop - 9, Ink, what);
    }
}

// The sample points in the window, from the bus as the node sees it down through its bits: the
// one pictured drawn heavier, each with a dot at the level it read.
std::string SamplePoints(const TracedNode& node, const Window& window, const SimulatedSample& pictured,
                         double busTop, double barBottom) {
    std::string svg;
    for (const TracedSample& s : node.Samples) {
        if (!window.Holds(s.AtNs))
            continue;
        // Matched by bit number within this node's samples, so the caller must pass the node that
        // took the pictured sample.
        const bool heavy = s.Bit == pictured.Bit;
        const double x = window.X(s.AtNs);
        svg += VerticalLine(SvgElement("line").Attribute("class", heavy ? "sample pictured" : "sample"), x,
                            busTop - 4, barBottom, SampleInk, heavy ? "2" : "1");
        // The dot sits on the level line of the bus row, low for dominant, so what was read can be
        // compared with the line at that point.
        svg += SvgElement("circle")
                   .Attribute("cx", x)
                   .Attribute("cy", s.Dominant ? busTop + LevelHeight : busTop)
                   .Attribute("r", "3.5")
                   .Attribute("fill", SampleInk)
                   .WithMarkup(SvgElement("title").WithText("bit " + std::to_string(s.Bit) + " sampled " +
                                                            (s.Dominant ? "dominant" : "recessive"))) +
               '\n';
    }
    return svg;
}

// The margin from the sample to the nearer edge of its bit, as a bracket under the bus's row, its
// figure under it where no sample line crosses it.
void Margin(Canvas& canvas, const SimulatedSample& s, const std::string& label, const Window& window,
            double y) {
    const double from = window.X(std::min(s.AtNs, s.EdgeAtNs)), to = window.X(std::max(s.AtNs, s.EdgeAtNs));
    canvas.Body += SvgElement("path")
                       .Attribute("class", "margin")
                       .Attribute("d", "M" + FixedText(from, 2) + "," + FixedText(y - 4, 2) + " v8 m0,-4 H" +
                                           FixedText(to, 2) + " m0,-4 v8")
                       .Attribute("fill", "none")
                       .Attribute("stroke", SampleInk)
                       .Attribute("stroke-width", "1.5")
                       .Empty() +
                   '\n';
    canvas.HaloLabel((from + to) / 2, y + 17, SampleInk, label);
}

// Round ticks of the window's time, in microseconds from the transmitter's start of frame; a
// tick's figure where it keeps clear of the unit's.
void TimeAxis(Canvas& canvas, const Window& window, double y) {
    canvas.Body +=
        HorizontalLine(SvgElement("line").Attribute("class", "axis"), PlotLeft, PlotRight, y, Ink, "1");
    canvas.Label(LabelRight, y + 17, "end", PlotText, "\u00b5s");
    const double fromUs = window.FromNs / 1000, toUs = window.ToNs / 1000;
    const double step = RoundStep(toUs - fromUs, 6);
    for (double us = std::ceil(fromUs / step) * step; us <= toUs + step / 1000; us += step) {
        const double x = window.X(us * 1000);
        canvas.Body += VerticalLine(SvgElement("line").Attribute("class", "tick"), x, y, y + 5, Ink, "1");
        const std::string figure = RoundText(std::round(us / step) * step);
        if (const LabelBox box = BoxOf(x, y + 17, "middle", figure); canvas.Free(box) && box.Right <= Width)
            canvas.Label(x, y + 17, "middle", PlotText, figure);
    }
}

} // namespace

DrawnTimeline DrawTimeline(const RunTrace& trace, const SimulatedSample& sample, const TimelineTexts& texts) {
    const std::array<std::string, 2>& names = texts.Names;
    const TracedNode& sampler = trace.Nodes[sample.Node];
    const Window window = WindowAround(sampler, sample.Bit);
    const std::size_t transmitter = trace.Transmitter, other = 1 - transmitter;

    std::vector<std::string> summaryLines, captionLines;
    for (const std::string& line : texts.Summary)
        for (const std::string& wrapped : Wrapped(line, SummaryColumns))
            summaryLines.push_back(wrapped);
    for (const std::string& line : texts.Captions)
        for (const std::string& wrapped : Wrapped(line, CaptionColumns))
            captionLines.push_back(wrapped);

    Canvas canvas;
    std::string& body = canvas.Body;
    body = Text(20, 24, "start", Title, texts.Title);
    double y = 44;
    for (const std::string& line : summaryLines) {
        body += Text(20, y, "start", Summary, line);
        y += 16;
    }
    y += 8;
    // What each node drives, the transmitter's bit starts marked on its row.
    RowLabel(canvas, y, names[transmitter] + " drives");
    for (const double start : trace.Nodes[transmitter].BitStartsNs)
        if (window.Holds(start))
            body += VerticalLine(SvgElement("line").Attribute("class", "grid"), window.X(start), y - 4,
                                 y + LevelHeight + 4, GridInk, "1");
    body += LevelLine(trace.Nodes[transmitter].Output, window, y, "what " + names[transmitter] + " drives");
    y += RowPitch;
    if (ChangesWithin(trace.Nodes[other].Output, window)) {
        RowLabel(canvas, y, names[other] + " drives");
        body += LevelLine(trace.Nodes[other].Output, window, y, "what " + names[other] + " drives");
        y += RowPitch;
    }
    const double busTop = y;
    RowLabel(canvas, y, "bus at " + names[sample.Node]);
    body +=
        LevelLine(sampler.Bus, window, y, "the bus as " + names[sample.Node] + " sees it, after the delays");
    const double barTop = busTop + LevelHeight + 58;
    // The sample lines cross the rows of the margin's figure and the jumps': known before those.
    canvas.SampleLinesTop = busTop - 4;
    canvas.SampleLinesBottom = barTop + BarHeight;
    for (const TracedSample& s : sampler.Samples)
        if (window.Holds(s.AtNs))
            canvas.SampleLinesX.push_back(window.X(s.AtNs));
    canvas.Label(LabelRight, barTop + BarHeight / 2 + 4, "end", PlotText, names[sample.Node] + "'s bits");
    SamplerBits(canvas, sampler, window, sample.Bit, barTop);
    Margin(canvas, sample, texts.Margin, window, busTop + LevelHeight + 10);
    Jumps(canvas, sampler, window, barTop);
    body += SamplePoints(sampler, window, sample, busTop, barTop + BarHeight);
    y = barTop + BarHeight + 26;
    TimeAxis(canvas, window, y);
    y += 40;
    for (const std::string& line : captionLines) {
        body += Text(20, y, "start", PlotText, line);
        y += 16;
    }
    return {DocumentStart(texts.Title, Width, y) + body + "</svg>\n", std::move(canvas.Labels),
            std::move(canvas.SampleLinesX), canvas.SampleLinesTop, canvas.SampleLinesBottom};
}

std::string SvgTimeline(const RunTrace& trace, const SimulatedSample& sample, const TimelineTexts& texts) {
    return DrawTimeline(trace, sample, texts).Svg;
}
