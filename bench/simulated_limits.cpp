// How far the bit timing logic goes beyond the tolerance the tool states: for a table of
// configurations, each frame's simulated limit (the largest oscillator deviation per node at which
// no run of that frame takes a wrong sample, found by bisection) over the stated tolerance on a
// bus of that length, with the least and the median of each frame. Below 1 the stated tolerance
// is not sufficient for that frame. A measurement, not a test: run it by hand.
#include "simulation/twonodes.h"
#include "timing/bittimingproperties.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Configuration {
    const char* Name;
    std::uint32_t Mck, BitRate, Word;
    std::uint16_t LengthM;
};

// Low rates on short buses with phase segment 2 of 2 and 3 quanta, SJW equal to it, and the
// simulation test's own table.
constexpr Configuration Configurations[] = {
    {"48MHz 50k PS2 2 0m", 48000000, 50000, 0x003B1741, 0},
    {"48MHz 50k PS2 2 20m", 48000000, 50000, 0x003B1741, 20},
    {"48MHz 50k PS2 3 0m", 48000000, 50000, 0x003B2642, 0},
    {"48MHz 50k PS2 3 20m", 48000000, 50000, 0x003B2642, 20},
    {"32MHz 20k PS2 2 5m", 32000000, 20000, 0x00631741, 5},
    {"48MHz 20k PS2 3 5m", 48000000, 20000, 0x00772772, 5},
    {"16MHz 10k PS2 2 0m", 16000000, 10000, 0x00631741, 0},
    {"16MHz 10k PS2 3 20m", 16000000, 10000, 0x00632642, 20},
    {"48MHz 500k SJW 2 20m", 48000000, 500000, 0x00051741, 20},
    {"48MHz 500k SJW 1 20m", 48000000, 500000, 0x00050741, 20},
    {"48MHz 1M 10m", 48000000, 1000000, 0x00021741, 10},
    {"48MHz 500k 12 quanta 40m", 48000000, 500000, 0x00071611, 40},
    {"100MHz 800k SJW 4 5m", 100000000, 800000, 0x00043777, 5},
    {"47.9MHz 125k 100m", 47923200, 125000, 0x00171741, 100},
    {"99.3MHz 250k 5m", 99328000, 250000, 0x00231511, 5},
};

// Whether any run of `kind`, either node transmitting, takes a wrong sample at +/- ppm per node.
bool Fails(const BitRecord& bit, const Configuration& c, FrameKind kind, std::uint32_t ppm) {
    const SimulatedNode node{bit, DefaultNodeDelayNs, ppm};
    const SimulatedBus line{c.BitRate, c.LengthM, DefaultCableDelayTenthsNsPerM};
    for (std::size_t transmitter = 0; transmitter < 2; ++transmitter)
        if (SimulateRuns({node, node}, line, RunsOf({node, node}, BitsOf(kind), transmitter)).WrongRuns > 0)
            return true;
    return false;
}

// The largest deviation, to 1 ppm, below which no run fails, searched up to `most`.
std::uint32_t LimitPpm(const BitRecord& bit, const Configuration& c, FrameKind kind, std::uint32_t most) {
    std::uint32_t good = 0, bad = most + 1;
    while (bad - good > 1) {
        const std::uint32_t middle = good + (bad - good) / 2;
        (Fails(bit, c, kind, middle) ? bad : good) = middle;
    }
    return good;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main() {
    std::map<FrameKind, std::vector<double>> ratios;
    std::vector<double> least;
    for (const Configuration& c : Configurations) {
        const BitRecord bit = BitOfCanBr(c.Word, c.Mck);
        const BitTimingProperties p = DescribeTiming(c.Word, {c.Mck, c.BitRate, c.LengthM});
        const double tolerance = p.ToleranceOnBus->Value();
        const auto stated = static_cast<std::uint32_t>(tolerance * 1e6);
        std::printf("%-26s stated %5u ppm:", c.Name, stated);
        double worst = 1e9;
        for (const FrameKind kind : AllFrames) {
            const double ratio = LimitPpm(bit, c, kind, 4 * stated) / (tolerance * 1e6);
            ratios[kind].push_back(ratio);
            worst = std::min(worst, ratio);
            std::printf(" %.2f", ratio);
        }
        least.push_back(worst);
        std::printf("  least %.2f\n", worst);
        std::fflush(stdout);
    }
    std::printf("\nsimulated limit / stated tolerance, frame by frame (4.00: no failure up to 4 x):\n");
    for (const FrameKind kind : AllFrames) {
        const std::vector<double>& r = ratios[kind];
        std::printf("%-36s least %.2f  median %.2f\n", FrameId(kind), *std::min_element(r.begin(), r.end()),
                    Median(r));
    }
    std::printf("%-36s least %.2f  median %.2f\n", "any frame", *std::min_element(least.begin(), least.end()),
                Median(least));
}
