/*
 * Scales the value to a whole number, rounds once, and builds sign, whole part and fraction from
 * that integer alone, so the printed digits cannot disagree with each other. The scaled value must
 * fit a long long.
 */
#include "text/fixedtext.h"

#include <cmath>
#include <cstdlib>

namespace {

// Expects a valid code point and does not check it. U+2026 takes the three-byte branch and gives
// E2 80 A6.
void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string FixedText(double value, int decimals, char32_t decimalSeparator) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // llround rounds halves away from zero; printf("%.2f") would round them to even.
    const long long scaled = std::llround(value * static_cast<double>(scale));
    const long long magnitude = std::llabs(scaled);
    // The sign comes from the rounded integer: -0.001 with two decimals scales to 0 and prints
    // "0.00".
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(magnitude / scale);
    if (decimals > 0) {
        AppendUtf8(text, decimalSeparator);
        // For 3.05 with two decimals, 305 % 100 + 100 is 105, which leaves "05".
        const std::string fraction = std::to_string(magnitude % scale + scale);
        text += fraction.substr(1); // the leading "1" of scale keeps the fraction's zeros
    }
    return text;
}
