#include "timing/judgedtiming.h"

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus) {
    JudgedTiming judged{word, DescribeTiming(word, bus), {}};
    judged.Checks = CheckTiming(judged.Properties);
    return judged;
}

SummaryFacts SummaryFactsOf(const BitTimingProperties& p) {
    return {.Quanta = p.Quanta,
            .SamplePoint = p.SamplePoint,
            .Tolerance = p.Tolerance.Value(),
            .ToleranceOnBus = ValueOf(p.ToleranceOnBus),
            .BitRate = p.BitRate,
            .BitRateError = p.BitRateError,
            .NominalBitRate = p.Bus.BitRate,
            .OscillatorBudgetPpm =
                p.OscillatorBudgetOnBusPpm ? p.OscillatorBudgetOnBusPpm : p.OscillatorBudgetPpm,
            .PropSegmentNs = p.PropSegmentNs,
            .RoundTripNs = p.RoundTripNs,
            .Dist = p.Bus.Dist,
            .MaxDistM = p.MaxDistM,
            .NodeDelayNs = p.Bus.NodeDelayNs,
            .CableDelayTenthsNsPerM = p.Bus.CableDelayTenthsNsPerM};
}
