/*
 * Helpers that return finished pieces of SVG text, each ending in a line break, for callers to
 * append in painting order, along with the measuring, rounding and wrapping that decide where the
 * pieces go. DocumentStart comes first and leaves the svg element open, so the caller must close
 * it after the last piece.
 */
#include "diagram/svgparts.h"

#include "text/fixedtext.h"

#include <cmath>

std::string ColourText(std::uint32_t rgb) {
    constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    // Six digits from the highest down, so leading zeros stay and bits above the lower 24 are
    // dropped.
    for (int shift = 20; shift >= 0; shift -= 4)
        text += Digits[(rgb >> shift) & 0xF];
    return text;
}

// An estimate from the character count, no font being measured: 10 characters at size 12 give 10 *
// 12 * 0.62 = 74.4. Size must read as a number, or std::stod throws.
double TextWidth(std::size_t characters, const TextStyle& style) {
    return static_cast<double>(characters) * std::stod(style.Size) * 0.62;
}

std::string Text(double x, double y, const char* anchor, const TextStyle& style, const std::string& content) {
    SvgElement text("text");
    text.Attribute("x", x).Attribute("y", y).Attribute("text-anchor", anchor);
    text.Attribute("font-family", "sans-serif").Attribute("font-size", style.Size);
    if (style.Bold)
        text.Attribute("font-weight", "bold");
    return text.Attribute("fill", style.Fill).WithText(content) + '\n';
}

// The element comes by value with the caller's class or id already set, and the geometry is added
// after it.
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

// The smallest of 1, 2, 5 or 10 times a power of ten that covers `most` in no more than `parts`
// steps. For 720 in 5 parts, rough is 144 and power 100, so the step is 200; for 400, rough is 80
// and the step 100. `most` must be above zero for the logarithm.
double RoundStep(double most, int parts) {
    const double rough = most / parts;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

std::string RoundText(double value) { return FixedText(value, value == std::floor(value) ? 0 : 1); }

std::string HorizontalLine(SvgElement line, double x1, double x2, double y, const std::string& stroke,
                           const char* strokeWidth) {
    return line.Attribute("x1", x1)
               .Attribute("y1", y)
               .Attribute("x2", x2)
               .Attribute("y2", y)
               .Attribute("stroke", stroke)
               .Attribute("stroke-width", strokeWidth)
               .Empty() +
           '\n';
}

// Breaks at spaces only, so a word longer than `columns` stays whole on its line. An empty
// sentence gives no lines, but one empty line when `columns` is 0.
std::vector<std::string> Wrapped(const std::string& sentence, std::size_t columns) {
    if (columns == 0)
        return {sentence};
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < sentence.size()) {
        const std::size_t space = std::min(sentence.find(' ', at), sentence.size());
        const std::string word = sentence.substr(at, space - at);
        // The 1 is the joining space. In 10 columns "round trip" just fits, and a following "long"
        // starts a new line. The indent of a continued line counts towards its length.
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(line);
            line = "    " + word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        // After the last word this lands past the end, which stops the loop.
        at = space + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string DocumentStart(const std::string& title, double width, double height) {
    const std::string size = FixedText(width, 2) + " " + FixedText(height, 2);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                      SvgElement("svg")
                          .Attribute("xmlns", "http://www.w3.org/2000/svg")
                          .Attribute("version", "1.1")
                          .Attribute("width", width)
                          .Attribute("height", height)
                          .Attribute("viewBox", "0 0 " + size)
                          .Open() +
                      '\n' + SvgElement("title").WithText(title) + '\n';
    // Later elements paint over earlier ones, so the background has to come before everything
    // else.
    svg += SvgElement("rect")
               .Attribute("x", "0")
               .Attribute("y", "0")
               .Attribute("width", width)
               .Attribute("height", height)
               .Attribute("fill", "#ffffff")
               .Empty() +
           '\n';
    return svg;
}
