/*
 * Words each phrase from the number texts of PercentText and FixedText, so every figure follows
 * their rounding and the caller's separator. The literals hold "±" directly and rely on the source
 * being compiled as UTF-8.
 */
#include "text/timingphrases.h"

#include "text/fixedtext.h"
#include "text/quantitytext.h"

std::string ToleranceText(double tolerance, char32_t decimalSeparator) {
    return "± " + PercentText(tolerance, 2, decimalSeparator) + " per node";
}

std::string ToleranceText(double tolerance, std::optional<double> onBus, char32_t decimalSeparator) {
    std::string text = ToleranceText(tolerance, decimalSeparator);
    // Compares the printed texts, not the doubles, so two tolerances that both read "0.49 %" are
    // not shown twice.
    if (onBus && PercentText(*onBus, 2, decimalSeparator) != PercentText(tolerance, 2, decimalSeparator))
        text += ", ± " + PercentText(*onBus, 2, decimalSeparator) + " on this bus";
    return text;
}

std::string OscillatorLeftText(std::int64_t budgetPpm, char32_t decimalSeparator) {
    // Parts per million become a fraction first: 4400 / 1e6 is 0.0044, shown as "0.44 %".
    return "the bit-rate error leaves ± " +
           PercentText(static_cast<double>(budgetPpm) / 1e6, 2, decimalSeparator) + ", " +
           std::to_string(budgetPpm) + " ppm, for the oscillator";
}

std::string DelaysText(std::uint32_t nodeDelayNs, std::uint32_t cableDelayTenthsNsPerM,
                       std::string_view joint, char32_t decimalSeparator) {
    // The cable delay arrives in tenths, so 55 prints as "5.5".
    return std::to_string(nodeDelayNs) + " ns loop delay per node" + std::string(joint) +
           FixedText(cableDelayTenthsNsPerM / 10.0, 1, decimalSeparator) + " ns/m";
}

std::string SentenceStart(std::string_view phrase) {
    std::string sentence(phrase);
    // Only ASCII letters change; a phrase starting with "±" or a digit is returned as it is.
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    return sentence;
}
