// Speed of the calculation and of the text conversions around it, and a check that the two
// calculation entries never touch the heap.
#include "calc/canbittiming.h"
#include "text/inputtexts.h"
#include "text/report.h"

#include "bench/allocationcounter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const CanBitInput WorkedExample{20, 500, 47923200};

// Reports the heap allocations per iteration as a counter, so a regression shows in the table.
void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_CalcAuto(benchmark::State& state) {
    CanBitTiming timing{};
    const long before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcAuto(&WorkedExample, &timing));
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_CalcAuto);

void BM_CalcManual(benchmark::State& state) {
    CanBitTiming timing{};
    const long before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcManual(&WorkedExample, &timing, 22));
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_CalcManual);

void BM_ReadCanBitInput(benchmark::State& state) {
    const std::string dist = "20", baud = "500", mck = "47923200";
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadCanBitInput(dist, baud, mck));
}
BENCHMARK(BM_ReadCanBitInput);

void BM_ReportLines(benchmark::State& state) {
    CanBitTiming timing{};
    CalcAuto(&WorkedExample, &timing);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportLines(timing, U'.'));
}
BENCHMARK(BM_ReportLines);

} // namespace

BENCHMARK_MAIN();
