// The summary of one configuration, as the details window and the web page show it: the numbers
// an engineer looks at first, in the reader's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which configuration the summary is of.
enum class SummaryOrigin { AutomaticChoice, Slider, Recommendation };

// Plain numbers, so that this needs nothing of the engineering layer that fills them.
struct SummaryFacts {
    unsigned Quanta;
    double SamplePoint;                   // fraction
    double Tolerance;                     // fraction, per node
    std::optional<double> ToleranceOnBus; // fraction, with the round trip out of phase segment 1
    std::optional<double> BitRate;        // bit/s, with a clock
    std::optional<double> BitRateError;   // fraction, with a nominal rate
    std::optional<std::uint32_t> NominalBitRate;
    std::optional<std::int64_t> OscillatorBudgetPpm; // on the bus where that is known
    std::optional<double> PropSegmentNs;
    std::optional<double> RoundTripNs;
    std::optional<std::uint16_t> Dist;
    std::optional<std::int64_t> MaxDistM;
    std::uint32_t NodeDelayNs;
    std::uint32_t CableDelayTenthsNsPerM;
};

// "8 quanta, the automatic choice", "16 quanta, from the slider", "16 quanta, recommended".
std::string SummaryHeading(unsigned quanta, SummaryOrigin origin);

// One line a fact: the sample point, the real bit rate and its error, the tolerance and what is
// left for the oscillator, the propagation segment against the round trip, the longest bus.
std::vector<std::string> SummaryLines(const SummaryFacts& facts, char32_t decimalSeparator);
