// The parts every SVG picture of the tool is made of, in one style: the inks, the text styles,
// text and lines placed to two decimals, sentences wrapped to a width, and the document's start
// with its title and opaque ground.
#pragma once

#include "diagram/svgelement.h"

#include <cstdint>
#include <string>
#include <vector>

// How wide a picture is drawn: for a page or a document, or for a phone's width, where its text
// stays at least 12 units on a width of about 320 and its title wraps (a bit's segment too narrow
// for its name shows its mark).
enum class PictureWidth { Wide, Narrow };

constexpr const char* Ink = "#222222";
constexpr const char* SampleInk = "#c0142c";

// "#6b6b6b" for 0x6b6b6b.
std::string ColourText(std::uint32_t rgb);

struct TextStyle {
    const char* Size;
    const char* Fill;
    bool Bold = false;
};
constexpr TextStyle Title{"14", Ink, true};
constexpr TextStyle Summary{"12", Ink};
constexpr TextStyle Small{"11", Ink};

// How wide a text of `characters` is drawn at its style's size, a little more than sans-serif's mean.
double TextWidth(std::size_t characters, const TextStyle& style);

std::string Text(double x, double y, const char* anchor, const TextStyle& style, const std::string& content);

// A vertical line at `x` from `y1` to `y2`; `line` carries its id or class, if any.
std::string VerticalLine(SvgElement line, double x, double y1, double y2, const char* stroke,
                         const char* strokeWidth);

// A horizontal line at `y` from `x1` to `x2`, the same way.
std::string HorizontalLine(SvgElement line, double x1, double x2, double y, const std::string& stroke,
                           const char* strokeWidth);

// A round step that divides 0..most into about `parts`: 1, 2 or 5 times a power of ten.
double RoundStep(double most, int parts);

// A tick's value as written: whole where it is, else to one decimal.
std::string RoundText(double value);

// `sentence` in lines of at most `columns` characters where its words allow, each line after the
// first indented; `columns` 0 keeps it whole.
std::vector<std::string> Wrapped(const std::string& sentence, std::size_t columns);

// The document up to its content: the SVG root of the picture's size, its title, and an opaque
// ground, so that the picture reads the same in light and dark viewers.
std::string DocumentStart(const std::string& title, double width, double height);
