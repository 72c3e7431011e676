// The bus the benchmarks judge and simulate: 32 nodes at 500 kbit/s on 20 m, 16 of them AT91
// nodes of eight clocks whose timing is chosen, 16 given in quanta, every oscillator at 100 ppm.
#pragma once

#include "bus/busdescription.h"

#include <string>

inline BusDescription BenchmarkBus() {
    const std::uint32_t clocks[] = {48000000, 47923200, 16000000, 8000000,
                                    24000000, 99328000, 60000000, 32000000};
    BusDescription bus{500000, 20, DefaultCableDelayTenthsNsPerM, {}};
    for (std::size_t i = 0; i < 16; ++i)
        bus.Nodes.push_back(
            {"at91-" + std::to_string(i), clocks[i % 8], std::nullopt, std::nullopt, 100, 80, "can0"});
    for (std::size_t i = 0; i < 16; ++i)
        bus.Nodes.push_back({"fixed-" + std::to_string(i), std::nullopt, std::nullopt,
                             BitInQuanta(7, 13, 2, 2, 0), 100, 80, ""});
    return bus;
}
