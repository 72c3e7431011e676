/*
 * Lays out terminal text, measuring it in UTF-8 characters instead of bytes so that signs such as
 * "±" do not shift a column or break a line early. AlignedLines measures all rows before it pads
 * any, and AlignedTable joins its lines. WrappedText only groups words into units; WrappedUnits
 * does the breaking.
 */
#include "writers/texttable.h"

#include <algorithm>

namespace {

// Characters of UTF-8: every byte but the continuation bytes.
std::size_t Width(std::string_view text) {
    // Continuation bytes have 10 as their top two bits, so "±", two bytes long, counts as 1.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::vector<std::string> AlignedLines(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length: the list only grows, and new columns start at width 0.
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], Width(row[column]));
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0)
                line += "  ";
            const std::string padding(widths[column] - Width(row[column]), ' ');
            // Last by the widest row, so the final cell of a shorter row is still right-aligned.
            const bool last = column + 1 == widths.size();
            line += last ? row[column] + padding : padding + row[column];
        }
        // In a line of nothing but spaces the search gives npos, and npos + 1 wraps to 0, which
        // erases it whole.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const std::string& line : AlignedLines(rows))
        text += line + '\n';
    return text;
}

std::string WrappedText(std::string_view text, std::size_t indent, std::size_t columns) {
    std::vector<std::string> units;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        if (!units.empty() && (word.front() == '%' || units.back() == "±" || units.back().ends_with(" ±")))
            units.back() += ' ' + std::string(word);
        else
            units.emplace_back(word);
    }
    return WrappedUnits(units, indent, columns);
}

std::string WrappedUnits(const std::vector<std::string>& units, std::size_t indent, std::size_t columns,
                         std::string_view lead) {
    std::string wrapped, line(lead);
    std::size_t lineWidth = Width(lead), placed = 0;
    for (const std::string& unit : units) {
        // The 1 is the joining space. Requiring a placed unit stops an overlong one from leaving
        // an empty line before it.
        if (placed > 0 && lineWidth + 1 + Width(unit) > columns) {
            wrapped += line + '\n';
            line.assign(indent, ' ');
            lineWidth = indent;
            placed = 0;
        } else if (placed > 0) {
            line += ' ';
            ++lineWidth;
        }
        line += unit;
        lineWidth += Width(unit);
        ++placed;
    }
    return wrapped + line + '\n';
}

std::string CutText(const std::string& text, std::size_t columns) {
    if (Width(text) <= columns)
        return text;
    std::string cut;
    std::size_t width = 0;
    for (const char c : text) {
        // Stopping only where a character starts never splits one: at 5 columns "abcdefg" becomes
        // "abcd…".
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts && ++width == columns)
            break;
        cut += c;
    }
    return cut + "…";
}
