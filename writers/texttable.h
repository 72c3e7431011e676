// Text a person reads in a terminal: aligned columns, and sentences wrapped to its width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The width of a terminal line the text output keeps to.
constexpr std::size_t TerminalColumns = 80;

// The rows, the first being the heading, as aligned lines: every column but the last is right-
// aligned, the last is left-aligned, columns are two spaces apart and no line ends in spaces.
// Widths count characters of UTF-8.
std::vector<std::string> AlignedLines(const std::vector<std::vector<std::string>>& rows);
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);

// `units` laid out one space apart in lines of at most `columns` characters: the first line after
// `lead`, each line after it indented by `indent` spaces; a unit longer than a line stands alone.
// Each line ends in '\n'.
std::string WrappedUnits(const std::vector<std::string>& units, std::size_t indent, std::size_t columns,
                         std::string_view lead = "");

// `text` broken at spaces as WrappedUnits lays out its words, a unit kept with its number and a
// sign with what it signs: "87.5 %", "± 0.31" break as one.
std::string WrappedText(std::string_view text, std::size_t indent = 2, std::size_t columns = TerminalColumns);

// `text` of at most `columns` characters: a longer one is cut, with "…" as its last.
std::string CutText(const std::string& text, std::size_t columns);
