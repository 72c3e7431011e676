// How the bus's choice and judgement grow with its nodes: buses of 100 and 1,000 free AT91 nodes
// at 500 kbit/s on 20 m, every oscillator at 100 ppm, of one clock (the nodes move as one) and of
// distinct clocks 1 kHz apart (each node chooses on its own). The ratio of the two sizes' times
// is what to read: 100 for a square, 1,000 for a cube. The peak resident size is the process's,
// so read it from a run of one size: --benchmark_filter=/1000.
#include "bus/busjudgement.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

namespace {

BusDescription FreeBus(std::size_t nodes, std::uint32_t clockStepHz) {
    BusDescription bus{500000, 20, DefaultCableDelayTenthsNsPerM, {}};
    for (std::size_t i = 0; i < nodes; ++i)
        bus.Nodes.push_back({"n" + std::to_string(i), 48000000 + clockStepHz * static_cast<std::uint32_t>(i),
                             std::nullopt, std::nullopt, 100, DefaultNodeDelayNs, "can0"});
    return bus;
}

void Judge(benchmark::State& state, std::uint32_t clockStepHz) {
    const BusDescription bus = FreeBus(static_cast<std::size_t>(state.range(0)), clockStepHz);
    for (auto _ : state)
        benchmark::DoNotOptimize(JudgeBus(bus));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_JudgeBusOneClock(benchmark::State& state) { Judge(state, 0); }
void BM_JudgeBusDistinctClocks(benchmark::State& state) { Judge(state, 1000); }
BENCHMARK(BM_JudgeBusOneClock)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JudgeBusDistinctClocks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
