/*
 * Builds both notices by plain joining; only the out-of-range one trims and shortens the typed
 * text.
 */
#include "text/inputnotice.h"

std::string UnreadFieldNotice(std::string_view field, std::string_view typed, std::int64_t used) {
    return std::string(field) + ": \"" + std::string(typed) + "\" is not a whole number; computed with " +
           std::to_string(used) + ".";
}

std::string OutOfRangeNotice(std::string_view field, std::string_view typed, std::uint32_t max) {
    constexpr std::size_t MaxShownTextLength = 40; // the longest part of a refused text repeated
    constexpr std::string_view Spaces = " \t\n\v\f\r";
    const std::size_t start = typed.find_first_not_of(Spaces);
    typed = start == std::string_view::npos ? std::string_view() : typed.substr(start);
    // For an empty text the search gives npos, and npos + 1 wraps to 0, so the result stays empty.
    typed = typed.substr(0, typed.find_last_not_of(Spaces) + 1);
    // Cutting by bytes splits no character as long as the text is ASCII.
    std::string shown(typed.substr(0, MaxShownTextLength));
    if (typed.size() > MaxShownTextLength)
        shown += "\u2026"; // an ellipsis
    return std::string(field) + ": " + shown + " is outside 0.." + std::to_string(max);
}
