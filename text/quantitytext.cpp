/*
 * Builds each text from a number and its unit or noun, leaving the rounding of doubles to
 * FixedText and working on bit rates in integers alone.
 */
#include "text/quantitytext.h"

#include "text/fixedtext.h"

std::string PercentText(double fraction, int decimals, char32_t decimalSeparator) {
    return FixedText(fraction * 100, decimals, decimalSeparator) + " %";
}

std::string NanosecondsText(double nanoseconds, char32_t decimalSeparator) {
    return FixedText(nanoseconds, 1, decimalSeparator) + " ns";
}

// The separator is '.' whatever the reader's locale, unlike the texts that take a
// decimalSeparator.
std::string KilobitsText(std::uint32_t bitsPerSecond) {
    std::string text = std::to_string(bitsPerSecond / 1000);
    std::uint32_t fraction = bitsPerSecond % 1000;
    if (fraction == 0)
        return text;
    std::string decimals = std::to_string(fraction + 1000).substr(1); // "007" for 7
    // The fraction is not 0 here, so a digit other than '0' is found: 83500 bit/s leaves "500",
    // then "5", and gives "83.5".
    decimals.erase(decimals.find_last_not_of('0') + 1);
    return text + "." + decimals;
}

std::string CountText(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string QuantaText(unsigned count) {
    return std::to_string(count) + (count == 1 ? " quantum" : " quanta");
}
