/*
 * Turns the text of numeric options into checked 32-bit values and keeps lists of them as spans of
 * first, last and step. NumberList::Add splits an option's text into items and sends each number
 * through ParseIn, which picks the integer or the decimal parser by the range's Decimals. Decimal
 * values are stored scaled by a power of ten, and their limits and steps use the same scaled unit.
 * Counting and the test for multiples work on the spans' ends and steps, relying on Add to let in
 * no zero step and no backward range.
 */
#include "cli/numberlist.h"

#include "text/integertext.h"
#include "text/quotedtext.h"
#include "text/wordnotation.h"

#include <algorithm>
#include <iterator>

std::uint32_t ParseNumber(std::string_view name, std::string_view text, const NumberRange& range) {
    const std::optional<IntegerText> scanned = ScanInteger(text);
    if (!scanned) {
        // Digits that look like hexadecimal without a prefix earn extra advice, but only where the
        // range accepts hexadecimal.
        const bool copiedHex = range.Hexadecimal && IsUnprefixedHexadecimal(text);
        throw UsageError(std::string(name) + ": '" + QuotedText(text) + "' is not an integer" +
                         (copiedHex ? "; " + HexPrefixAdvice(text) : ""));
    }
    // Sign and magnitude come apart, so -0 counts as zero and passes where the range starts at 0;
    // other negative numbers fail.
    const bool inRange = scanned->Negative
                             ? scanned->Magnitude == 0 && range.Min == 0
                             : scanned->Magnitude >= range.Min && scanned->Magnitude <= range.Max;
    if (!inRange)
        throw UsageError(std::string(name) + " (=" + QuotedText(text) + ") must be in " + RangeText(range));
    return static_cast<std::uint32_t>(scanned->Magnitude);
}

namespace {

std::string DecimalsText(unsigned decimals) {
    constexpr const char* Words[] = {"no decimal", "one decimal", "two decimals", "three decimals"};
    return decimals < std::size(Words) ? Words[decimals] : std::to_string(decimals) + " decimals";
}

} // namespace

std::uint32_t ParseDecimal(std::string_view name, std::string_view text, const NumberRange& range) {
    // Becomes 10^Decimals: with three decimals, 500 is stored as 500000.
    std::uint64_t scale = 1;
    for (unsigned i = 0; i < range.Decimals; ++i)
        scale *= 10;
    std::uint64_t value = 0; // held at MagnitudeCeiling when larger
    bool number = true;
    if (text.find('.') == std::string_view::npos) {
        // Without a point, the integer syntax of the other options, hexadecimal too.
        const std::optional<IntegerText> scanned = ScanInteger(text);
        number = scanned.has_value();
        // A negative number is set to the ceiling so that it fails as out of range, not as
        // malformed. This needs MagnitudeCeiling to lie above range.Max.
        if (scanned)
            value = scanned->Negative && scanned->Magnitude != 0
                        ? MagnitudeCeiling
                        : std::min<std::uint64_t>(scanned->Magnitude * scale, MagnitudeCeiling);
    } else {
        std::size_t at = 0, digits = 0, decimals = 0;
        bool point = false;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            // A point counts once and only after a digit, so .5 stops the scan at its first
            // character.
            if (c == '.' && !point && digits > 0) {
                point = true;
            } else if (c >= '0' && c <= '9' && (!point || decimals < range.Decimals)) {
                value =
                    std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'), MagnitudeCeiling);
                (point ? decimals : digits) += 1;
            } else {
                break;
            }
        }
        // A scan that stopped early leaves at short of the end. Requiring a decimal refuses "87."
        // as well.
        number = at == text.size() && decimals > 0;
        // Pads the missing decimals so that all values share one scale: 87.5 with three decimals
        // is read as 875 and becomes 87500.
        for (; decimals < range.Decimals; ++decimals)
            value = std::min<std::uint64_t>(value * 10, MagnitudeCeiling);
    }
    if (!number)
        throw UsageError(std::string(name) + ": '" + QuotedText(text) + "' is not a number with at most " +
                         DecimalsText(range.Decimals));
    if (value < range.Min || value > range.Max)
        throw UsageError(std::string(name) + " (=" + QuotedText(text) + ") must be in " + RangeText(range));
    return static_cast<std::uint32_t>(value);
}

// Appends one span per item as it goes, so items ahead of a faulty one are already in the list
// when the UsageError is thrown.
void NumberList::Add(std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr cuts it at the end of the text,
        // which yields the last item.
        const std::string_view item = text.substr(start, comma - start);
        // "1,000" is a thousand to a reader, not the list 1, 0: after a comma, three digits with a
        // leading zero are taken for a digit group.
        if (start > 0 && item.size() == 3 && item[0] == '0' &&
            std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw UsageError(
                Name + ": '" + QuotedText(text) +
                "': commas separate list items, and a number takes no separators between its digits");
        // Two dots in a row mark a range, so a decimal point does not split an item: 1.5..3 runs
        // from 1.5 to 3.
        const std::size_t dots = item.find("..");
        if (dots == std::string_view::npos) {
            const std::uint32_t value = ParseIn(*Limits, Name, item);
            Spans.push_back({value, value, 1});
        } else {
            const std::string_view rest = item.substr(dots + 2);
            const std::size_t colon = rest.find(':');
            const std::uint32_t first = ParseIn(*Limits, Name, item.substr(0, dots));
            if (rest.substr(0, colon).empty())
                throw UsageError(Name + ": range '" + QuotedText(item) + "' has no end");
            const std::uint32_t last = ParseIn(*Limits, Name, rest.substr(0, colon));
            // A step of a list with decimals may have them too, up to the largest value; without
            // one, a range steps by one of its unit: 1..3 of --baud is 1, 2 and 3 kbit/s.
            const NumberRange steps{.TypeName = Limits->TypeName,
                                    .Min = 1,
                                    .Max = Limits->Decimals > 0 ? Limits->Max : 4294967295U,
                                    .Decimals = Limits->Decimals};
            // The default goes through the parser to be scaled too: with three decimals "1"
            // becomes 1000, not a thousandth. The minimum of 1 keeps out a zero step, with which
            // ForEach would never end and Count would divide by zero.
            const std::uint32_t step = colon == std::string_view::npos
                                           ? ParseIn(steps, Name + " step", "1")
                                           : ParseIn(steps, Name + " step", rest.substr(colon + 1));
            // Count subtracts First from Last without a sign, so a backward range would wrap to a
            // huge number.
            if (last < first)
                throw UsageError(Name + ": range '" + QuotedText(item) + "' runs backwards");
            // The end need not be hit: 1..10:4 stands for 1, 5 and 9.
            Spans.push_back({first, last, step});
        }
        if (comma == std::string_view::npos)
            return;
        start = comma + 1;
    }
}

// Checks spans without walking them; unit must not be zero. If First is a multiple, the rest are
// when Step is one too. A step that already passes Last is ignored, as the span then holds First
// alone: 500..600:250 passes for a unit of 100. An empty list gives true.
bool NumberList::AllMultiplesOf(std::uint32_t unit) const {
    for (const Span& range : Spans)
        if (range.First % unit != 0 ||
            (range.Step % unit != 0 && std::uint64_t{range.First} + range.Step <= range.Last))
            return false;
    return true;
}

// For 1..10:4 this gives 9 / 4 + 1 = 3. The sum is 64 bits wide because a full 32-bit range alone
// holds 2^32 values. Repeated values count each time.
std::uint64_t NumberList::Count() const {
    std::uint64_t values = 0;
    for (const Span& range : Spans)
        values += (std::uint64_t{range.Last} - range.First) / range.Step + 1;
    return values;
}

bool NumberList::Several() const { return Count() > 1; }

std::uint32_t ParseIn(const NumberRange& range, std::string_view name, std::string_view text) {
    return range.Decimals > 0 ? ParseDecimal(name, text, range) : ParseNumber(name, text, range);
}
