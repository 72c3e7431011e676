#include "cli/numberlist.h"

#include "cli/quotedtext.h"
#include "text/integertext.h"

#include <algorithm>

std::uint32_t ParseNumber(std::string_view name, std::string_view text, std::uint32_t min,
                          std::uint32_t max) {
    const std::optional<IntegerText> scanned = ScanInteger(text);
    if (!scanned)
        throw UsageError(std::string(name) + ": '" + QuotedText(text) + "' is not an integer");
    const bool inRange = scanned->Negative ? scanned->Magnitude == 0 && min == 0
                                           : scanned->Magnitude >= min && scanned->Magnitude <= max;
    if (!inRange)
        throw UsageError(std::string(name) + " (=" + QuotedText(text) + ") must be in [" +
                         std::to_string(min) + "..." + std::to_string(max) + "]");
    return static_cast<std::uint32_t>(scanned->Magnitude);
}

std::uint32_t ParseTenths(std::string_view name, std::string_view text, std::uint32_t min,
                          std::uint32_t max) {
    auto tenthsText = [](std::uint32_t tenths) {
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    };
    std::uint64_t tenths = 0;
    std::size_t at = 0, digits = 0, decimals = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point && digits > 0) {
            point = true;
        } else if (c >= '0' && c <= '9' && (!point || decimals == 0)) {
            tenths = std::min<std::uint64_t>(tenths * 10 + static_cast<unsigned>(c - '0'), MagnitudeCeiling);
            (point ? decimals : digits) += 1;
        } else {
            break;
        }
    }
    if (at != text.size() || digits == 0 || (point && decimals == 0))
        throw UsageError(std::string(name) + ": '" + QuotedText(text) +
                         "' is not a number with at most one decimal");
    if (!point)
        tenths = std::min<std::uint64_t>(tenths * 10, MagnitudeCeiling);
    if (tenths < min || tenths > max)
        throw UsageError(std::string(name) + " (=" + QuotedText(text) + ") must be in [" + tenthsText(min) +
                         "..." + tenthsText(max) + "]");
    return static_cast<std::uint32_t>(tenths);
}

void NumberList::Add(std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t dots = item.find("..");
        if (dots == std::string_view::npos) {
            const std::uint32_t value = ParseIn(*Limits, Name, item);
            Spans.push_back({value, value, 1});
        } else {
            const std::string_view rest = item.substr(dots + 2);
            const std::size_t colon = rest.find(':');
            const std::uint32_t first = ParseIn(*Limits, Name, item.substr(0, dots));
            const std::uint32_t last = ParseIn(*Limits, Name, rest.substr(0, colon));
            const std::uint32_t step =
                colon == std::string_view::npos
                    ? 1
                    : ParseNumber(Name + " step", rest.substr(colon + 1), 1, 4294967295U);
            if (last < first)
                throw UsageError(Name + ": range '" + QuotedText(item) + "' runs backwards");
            Spans.push_back({first, last, step});
        }
        if (comma == std::string_view::npos)
            return;
        start = comma + 1;
    }
}

bool NumberList::Several() const {
    std::uint64_t values = 0;
    for (const Span& range : Spans)
        values += (std::uint64_t{range.Last} - range.First) / range.Step + 1;
    return values > 1;
}

std::uint32_t ParseIn(const NumberRange& range, std::string_view name, std::string_view text) {
    return range.Tenths ? ParseTenths(name, text, range.Min, range.Max)
                        : ParseNumber(name, text, range.Min, range.Max);
}
