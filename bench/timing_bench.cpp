// Speed of the engineering layer: the checks of one configuration and the expert search for one
// combination, with their heap allocations (there should be none).
#include "bus/busjudgement.h"
#include "search/recommend.h"
#include "timing/bittimingproperties.h"
#include "timing/samplepointtarget.h"
#include "timing/timingchecks.h"

#include "bench/allocationcounter.h"
#include "bench/benchmarkbus.h"

#include <benchmark/benchmark.h>

namespace {

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}

// Describing the word and checking it: what every shown configuration costs.
void BM_CheckConfiguration(benchmark::State& state) {
    const BusConditions bus{48000000, 500000, 20};
    const long before = AllocationCount();
    for (auto _ : state) {
        const Findings findings = CheckTiming(DescribeTiming(0x00053255, bus));
        benchmark::DoNotOptimize(findings);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_CheckConfiguration);

void BM_Recommend(benchmark::State& state) {
    const auto baud = static_cast<std::uint32_t>(state.range(0)) * 1000;
    const RecommendRequest request{{48000000, baud, 20}, SamplePointTargetPermille(baud), std::nullopt};
    Candidate best[1];
    const long before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Recommend(request, best));
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Recommend)->Arg(1000)->Arg(500)->Arg(125)->Arg(33);

// A bus of 32 nodes, 16 of them AT91 nodes whose timing is chosen, judged whole.
void BM_JudgeBus(benchmark::State& state) {
    const BusDescription bus = BenchmarkBus();
    for (auto _ : state)
        benchmark::DoNotOptimize(JudgeBus(bus));
}
BENCHMARK(BM_JudgeBus)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
