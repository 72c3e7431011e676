/*
 * Turns a set of facts into display lines in a fixed order. The sample point and tolerance lines
 * always appear; the others depend on which optional facts are set, so the number of lines varies
 * and callers cannot rely on a line's index.
 */
#include "text/timingsummary.h"

#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"

std::string SummaryHeading(unsigned quanta, SummaryOrigin origin) {
    const std::string count = std::to_string(quanta) + " quanta, ";
    switch (origin) {
    case SummaryOrigin::AutomaticChoice:
        return count + "the automatic choice";
    case SummaryOrigin::Slider:
        return count + "from the slider";
    case SummaryOrigin::Recommendation:
        break;
    }
    return count + "recommended";
}

std::vector<std::string> SummaryLines(const SummaryFacts& f, char32_t separator) {
    std::vector<std::string> lines;
    lines.push_back("Sample point: " + PercentText(f.SamplePoint, 1, separator));
    if (f.BitRate) {
        std::string rate = "Bit rate: " + FixedText(*f.BitRate, 1, separator) + " bit/s";
        // NominalBitRate is read without a test of its own, so it must be set whenever
        // BitRateError is.
        if (f.BitRateError)
            rate += ", " + PercentText(*f.BitRateError, 2, separator) + " against " +
                    std::to_string(*f.NominalBitRate) + " bit/s";
        lines.push_back(rate);
    }
    std::string tolerance = "Tolerance: " + ToleranceText(f.Tolerance, f.ToleranceOnBus, separator);
    // A negative budget means the bit-rate error has used up the tolerance; 0 still takes the
    // normal phrase.
    if (f.OscillatorBudgetPpm)
        tolerance += *f.OscillatorBudgetPpm < 0
                         ? "; the bit-rate error alone is beyond it"
                         : "; " + OscillatorLeftText(*f.OscillatorBudgetPpm, separator);
    lines.push_back(tolerance);
    // Built once because both the propagation and the longest-bus line quote the same assumptions.
    const std::string delays = DelaysText(f.NodeDelayNs, f.CableDelayTenthsNsPerM, ", ", separator);
    // Dist must be set along with these two, as it is read unchecked.
    if (f.PropSegmentNs && f.RoundTripNs)
        lines.push_back("Propagation segment: " + NanosecondsText(*f.PropSegmentNs, separator) +
                        " against a " + NanosecondsText(*f.RoundTripNs, separator) + " round trip on " +
                        std::to_string(*f.Dist) + " m (" + delays + ")");
    // A negative length stands for no bus at all, while 0 prints as "0 m".
    if (f.MaxDistM)
        lines.push_back(*f.MaxDistM < 0
                            ? "Longest bus covered: none, not even the nodes' own delay"
                            : "Longest bus covered: " + std::to_string(*f.MaxDistM) + " m at " + delays);
    return lines;
}
