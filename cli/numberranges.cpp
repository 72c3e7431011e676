/*
 * Formats the ranges for the help texts from the same constants that the parser checks against.
 * RangeValueText undoes the decimal scaling of one value, RangeText joins the two ends, and
 * RangesParagraph lists all ranges in the order of the table below.
 */
#include "cli/numberranges.h"

#include "writers/texttable.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const NumberRange* ListedRanges[] = {
    &Ranges::Clock,      &Ranges::BitRate,       &Ranges::Length,      &Ranges::Quanta, &Ranges::NodeDelay,
    &Ranges::CableDelay, &Ranges::OscillatorPpm, &Ranges::SamplePoint, &Ranges::Count,  &Ranges::Word};

} // namespace

std::span<const NumberRange* const> AllRanges() { return ListedRanges; }

std::string RangeValueText(std::uint32_t value, const NumberRange& range) {
    if (range.Hexadecimal && value != 0) {
        // Room for "0x", eight digits and the terminating zero. Zero itself skips this branch and
        // is shown as plain "0".
        char text[11];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
        return text;
    }
    std::uint32_t scale = 1;
    for (unsigned i = 0; i < range.Decimals; ++i)
        scale *= 10;
    std::string text = std::to_string(value / scale);
    if (range.Decimals == 0)
        return text;
    // Adding scale keeps the leading zeros: 83033 with three decimals leaves 33, which becomes
    // "1033" and then "033", giving "83.033". For 65535000 the decimals are all zeros,
    // find_last_not_of returns npos, and npos + 1 wraps to 0, so everything is erased and "65535"
    // remains.
    std::string decimals = std::to_string(value % scale + scale).substr(1);
    // One decimal is always shown ("50.0"); more only as far as they are not zero ("0.001", "65535").
    if (range.Decimals > 1)
        decimals.erase(decimals.find_last_not_of('0') + 1);
    return decimals.empty() ? text : text + "." + decimals;
}

std::string RangeText(const NumberRange& range) {
    return RangeValueText(range.Min, range) + ".." + RangeValueText(range.Max, range);
}

std::string RangesParagraph(std::size_t columns) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < AllRanges().size(); ++i) {
        const NumberRange& range = *AllRanges()[i];
        items.push_back(std::string(range.TypeName) + " " + RangeText(range) +
                        (i + 1 < AllRanges().size() ? "," : "."));
    }
    std::string text = WrappedUnits(items, 0, columns, "Ranges: ");
    text.pop_back(); // the paragraph's last line runs on into what follows
    return text;
}
