#include "timing/judgedtiming.h"

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus) {
    JudgedTiming judged{word, DescribeTiming(word, bus), {}};
    judged.Checks = CheckTiming(judged.Properties);
    return judged;
}

SummaryFacts SummaryFactsOf(const BitTimingProperties& p) {
    return {p.Quanta,
            p.SamplePoint,
            p.Tolerance,
            p.BitRate,
            p.BitRateError,
            p.Bus.BitRate,
            p.OscillatorBudgetPpm,
            p.PropSegmentNs,
            p.RoundTripNs,
            p.Bus.Dist,
            p.MaxDistM,
            p.Bus.NodeDelayNs,
            p.Bus.CableDelayTenthsNsPerM};
}
