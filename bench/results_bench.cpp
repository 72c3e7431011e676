// What the tool computes for a thousand bit rates, 1 to 1000 kbit/s at 48 MHz and 20 m: recommend,
// rates where nothing qualifies and what would work there included, against auto.
#include "bench/benchmarkbus.h"
#include "results/results.h"
#include "timing/samplepointtarget.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::uint32_t Mck = 48000000;
constexpr std::uint16_t Dist = 20;
constexpr std::uint32_t Kilobit = 1000, Rates = 1000;

void BM_AutoThousandRates(benchmark::State& state) {
    for (auto _ : state)
        for (std::uint32_t k = 1; k <= Rates; ++k) {
            const Combination combination{Mck, k * Kilobit, Dist};
            benchmark::DoNotOptimize(
                Calculate(combination, std::nullopt, {Mck, combination.BitRate, Dist}, false));
        }
}
BENCHMARK(BM_AutoThousandRates)->Unit(benchmark::kMillisecond);

void BM_RecommendThousandRates(benchmark::State& state) {
    std::vector<Candidate> best(1);
    for (auto _ : state)
        for (std::uint32_t k = 1; k <= Rates; ++k) {
            const Combination combination{Mck, k * Kilobit, Dist};
            const RecommendRequest request{{Mck, combination.BitRate, Dist},
                                           SamplePointTargetPermille(combination.BitRate),
                                           std::nullopt};
            benchmark::DoNotOptimize(RecommendFor(combination, request, best));
        }
}
BENCHMARK(BM_RecommendThousandRates)->Unit(benchmark::kMillisecond);

// The bus timing_bench judges, simulated: its 992 pairs, four extremes and three frames each.
void BM_SimulateBus(benchmark::State& state) {
    const BusDescription bus = BenchmarkBus();
    for (auto _ : state)
        benchmark::DoNotOptimize(SimulateBus(bus, 10));
}
BENCHMARK(BM_SimulateBus)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
