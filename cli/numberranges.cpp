#include "cli/numberranges.h"

#include <cstdio>

namespace {

constexpr const NumberRange* Listed[] = {&Ranges::Clock,  &Ranges::BitRate,   &Ranges::Length,
                                         &Ranges::Quanta, &Ranges::NodeDelay, &Ranges::SamplePoint,
                                         &Ranges::Count,  &Ranges::Word};

std::string ValueText(std::uint32_t value, const NumberRange& range) {
    if (range.Tenths)
        return std::to_string(value / 10) + "." + std::to_string(value % 10);
    if (range.Hexadecimal && value != 0) {
        char text[11];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
        return text;
    }
    return std::to_string(value);
}

} // namespace

std::span<const NumberRange* const> AllRanges() { return Listed; }

std::string RangeText(const NumberRange& range) {
    return ValueText(range.Min, range) + ".." + ValueText(range.Max, range);
}

std::string RangesParagraph(std::size_t columns) {
    std::string text, line = "Ranges:";
    for (std::size_t i = 0; i < AllRanges().size(); ++i) {
        const NumberRange& range = *AllRanges()[i];
        const std::string item =
            std::string(range.TypeName) + " " + RangeText(range) + (i + 1 < AllRanges().size() ? "," : ".");
        if (line.size() + 1 + item.size() > columns) {
            text += line + "\n";
            line = item;
        } else {
            line += " " + item;
        }
    }
    return text + line;
}
