#include "report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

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

std::string HexWord(std::uint32_t word) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(word));
    return digits;
}

std::string Line(std::string_view label, const std::string& value) {
    std::string line(label);
    line += value;
    return line;
}

} // namespace

std::string ErrorPercentText(float error, char32_t decimalSeparator) {
    // A float has a 24-bit significand, so error x 10000 is exact in double and llround rounds
    // that exact value once, halves away from zero. printf("%.2f") would round halves to even.
    const long long hundredths = std::llround(static_cast<double>(error) * 10000.0);
    const long long magnitude = std::llabs(hundredths);
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    AppendUtf8(text, decimalSeparator);
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

ResultReport ReportLines(const CanBitTiming& timing, char32_t decimalSeparator) {
    return {
        Line("Brp: ", std::to_string(timing.Brp)),
        Line("Prop: ", std::to_string(timing.Prop)),
        Line("Phase1: ", std::to_string(timing.Phase1)),
        Line("Phase2: ", std::to_string(timing.Phase2)),
        Line("Sjw: ", std::to_string(timing.Sjw)),
        Line("Error, %: ", ErrorPercentText(timing.Error, decimalSeparator)),
        Line("Quants: ", std::to_string(timing.Quants)),
        Line("CAN_BR: 0x", HexWord(timing.CanBr)),
    };
}

std::string ManualErrorLine(std::string_view message) { return Line("Error: ", std::string(message)); }
