/*
 * Turns a judged configuration into display text: a heading from the quanta and the origin, and a
 * list of lines built in a fixed order. Figures arrive already computed; a line whose optional
 * inputs are absent is left out, so callers can't rely on a line's index beyond the first.
 */
#include "timing/timingsummary.h"

#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/timingchecks.h"

std::string SummaryHeading(unsigned quanta, SummaryOrigin origin) {
    const std::string count = std::to_string(quanta) + " quanta, ";
    switch (origin) {
    case SummaryOrigin::AutomaticChoice:
        return count + "the automatic choice";
    case SummaryOrigin::Slider:
        return count + "from the slider";
    // Leaves the switch for the return below it, which also gives a value outside the enumerators
    // a heading.
    case SummaryOrigin::Recommendation:
        break;
    }
    return count + "recommended";
}

std::vector<std::string> SummaryLines(const JudgedTiming& judged, char32_t separator) {
    const BitTimingProperties& t = judged.Properties;
    std::vector<std::string> lines;
    lines.push_back("Sample point: " + PercentText(t.SamplePoint, 1, separator));
    if (t.BitRate) {
        std::string rate = "Bit rate: " + FixedText(*t.BitRate, 1, separator) + " bit/s";
        // Bus.BitRate is read unchecked here: a BitRateError must come with the nominal rate.
        if (t.BitRateError)
            rate += ", " + PercentText(*t.BitRateError, 2, separator) + " against " +
                    std::to_string(*t.Bus.BitRate) + " bit/s";
        lines.push_back(rate);
    }
    // The budget on this bus wins over the bit's own. Zero still counts as something left; only a
    // negative budget, say -200 ppm, gives the "beyond it" text.
    std::string tolerance = "Tolerance: " + TolerancesText(t, separator) + StandardTolerancesText(t, separator);
    if (const std::optional<std::int64_t> budget =
            t.OscillatorBudgetOnBusPpm ? t.OscillatorBudgetOnBusPpm : t.OscillatorBudgetPpm)
        tolerance += *budget < 0 ? "; the bit-rate error alone is beyond it"
                                 : "; " + OscillatorLeftText(*budget, separator);
    lines.push_back(tolerance);
    const std::string delays = DelaysText(t.Bus.NodeDelayNs, t.Bus.CableDelayTenthsNsPerM, ", ", separator);
    if (t.PropSegmentNs && t.RoundTripNs)
        lines.push_back("Propagation segment: " + NanosecondsText(*t.PropSegmentNs, separator) +
                        " against a " + NanosecondsText(*t.RoundTripNs, separator) + " round trip on " +
                        std::to_string(*t.Bus.Dist) + " m (" + delays + ")");
    // Negative means not even 0 m is covered, while 0 itself prints as "0 m".
    if (t.MaxDistM)
        lines.push_back(*t.MaxDistM < 0
                            ? "Longest bus covered: none, not even the nodes' own delay"
                            : "Longest bus covered: " + std::to_string(*t.MaxDistM) + " m at " + delays);
    if (t.Bus.Mck && t.Bus.Dist)
        lines.push_back("Bus: " + WorksUpToText(judged.Properties, LongestBusM(judged.Properties), ""));
    return lines;
}
