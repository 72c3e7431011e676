#include "text/report.h"

#include "text/fixedtext.h"

#include <cstdio>

namespace {

std::string Line(std::string_view label, const std::string& value) {
    std::string line(label);
    line += value;
    return line;
}

} // namespace

std::string ErrorPercentText(float error, char32_t decimalSeparator) {
    // A float has a 24-bit significand, so error x 100 x 100 is exact in double and the rounding
    // to hundredths happens once, on the exact value.
    return FixedText(static_cast<double>(error) * 100.0, 2, decimalSeparator);
}

std::string HexText(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string CanBrText(std::uint32_t word) { return HexText(word, 8); }

ResultReport ReportLines(const CanBitTiming& timing, char32_t decimalSeparator) {
    return {
        Line("Brp: ", std::to_string(timing.Brp)),
        Line("Prop: ", std::to_string(timing.Prop)),
        Line("Phase1: ", std::to_string(timing.Phase1)),
        Line("Phase2: ", std::to_string(timing.Phase2)),
        Line("Sjw: ", std::to_string(timing.Sjw)),
        Line("Error, %: ", ErrorPercentText(timing.Error, decimalSeparator)),
        Line("Quants: ", std::to_string(timing.Quants)),
        Line("CAN_BR: ", CanBrText(timing.CanBr)),
    };
}

std::string ManualErrorLine(std::string_view message) { return Line("Error: ", std::string(message)); }
