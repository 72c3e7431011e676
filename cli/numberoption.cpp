/*
 * Turns option text into checked 32-bit numbers and crosses the lists into calculation inputs.
 * ParseNumberList splits at commas and hands each piece to ParseNumber, so one bad item throws a
 * UsageError and no partial list is returned. Combinations does no checking and relies on values
 * that were held to their ranges before.
 */
#include "cli/numberoption.h"

#include "text/integertext.h"

std::uint32_t ParseNumber(std::string_view name, std::string_view text, std::uint32_t min,
                          std::uint32_t max) {
    const std::optional<IntegerText> scanned = ScanInteger(text);
    if (!scanned)
        throw UsageError(std::string(name) + ": '" + std::string(text) + "' is not an integer");
    // The sign is kept apart from the magnitude, so "-0" passes where min is 0, while "-5" fails
    // whatever max is.
    const bool inRange = scanned->Negative ? scanned->Magnitude == 0 && min == 0
                                           : scanned->Magnitude >= min && scanned->Magnitude <= max;
    if (!inRange)
        throw UsageError(std::string(name) + " (=" + std::string(text) + ") must be in [" +
                         std::to_string(min) + "..." + std::to_string(max) + "]");
    return static_cast<std::uint32_t>(scanned->Magnitude);
}

std::vector<std::uint32_t> ParseNumberList(std::string_view name, std::string_view text, std::uint32_t min,
                                           std::uint32_t max) {
    std::vector<std::uint32_t> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // After the last comma the count npos - start is far too large, and substr cuts it to the
        // end of the text. An empty item, as in "1,,2", is not skipped but goes to ParseNumber as
        // empty text.
        values.push_back(ParseNumber(name, text.substr(start, comma - start), min, max));
        if (comma == std::string_view::npos)
            return values;
        start = comma + 1;
    }
}

// Bit rates and lengths are narrowed to 16 bits, so callers must keep both within 65535. An empty
// list gives no inputs at all.
std::vector<CanBitInput> Combinations(const std::vector<std::uint32_t>& mcks,
                                      const std::vector<std::uint32_t>& bauds,
                                      const std::vector<std::uint32_t>& dists) {
    std::vector<CanBitInput> inputs;
    for (const std::uint32_t mck : mcks)
        for (const std::uint32_t baud : bauds)
            for (const std::uint32_t dist : dists)
                inputs.push_back({static_cast<std::uint16_t>(dist), static_cast<std::uint16_t>(baud), mck});
    return inputs;
}
