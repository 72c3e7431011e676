// The bit timing logic of two nodes against the closed form every judgement rests on: where the
// closed form says a pair fits, no simulated sample of any frame, deviation or clock phase is
// wrong; well beyond it, or with the round trip past the transmitter's sample point, the
// simulation finds the wrong sample; and the worst frames find what the others miss.
#include "simulation/exacttime.h"
#include "simulation/twonodes.h"
#include "tests/casename.h"
#include "timing/bittimingproperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

struct ClosedFormCase {
    const char* Name;
    std::uint32_t Mck;
    std::uint32_t BitRate;
    std::uint32_t Word;
    std::uint16_t LengthM;
};

class ClosedForm : public testing::TestWithParam<ClosedFormCase> {
  protected:
    BusConditions Bus(std::optional<std::uint32_t> oscillatorPpm, std::uint16_t length) const {
        BusConditions bus{GetParam().Mck, GetParam().BitRate, length};
        bus.OscillatorPpm = oscillatorPpm;
        return bus;
    }
    BitTimingProperties Properties() const {
        return DescribeTiming(GetParam().Word, Bus(std::nullopt, GetParam().LengthM));
    }
    SimulationResult Run(std::optional<std::uint32_t> oscillatorPpm, std::uint16_t length) const {
        return SimulateTwoNodes(BitOfCanBr(GetParam().Word, GetParam().Mck), Bus(oscillatorPpm, length));
    }
};

std::string Described(const SimulationResult& result) {
    if (result.Wrong.empty())
        return "no wrong sample";
    const SimulatedSample& s = result.Wrong.front();
    return std::string(FrameName(s.Run.Frame)) + " " + BitName(s.Run.Frame, s.Bit);
}

// Identical nodes have the same rate error: the pair fits while 2 x osc <= 2 x tol_R; 2 % below
// the tolerance, every frame, deviation and phase samples right.
TEST_P(ClosedForm, WhereThePairFitsEverySampleIsRight) {
    const double tolerance = Properties().ToleranceOnBus->Value();
    ASSERT_GT(tolerance, 0);
    const auto ppm = static_cast<std::uint32_t>(std::floor(0.98 * tolerance * 1e6));
    const SimulationResult result = Run(ppm, GetParam().LengthM);
    EXPECT_TRUE(result.Wrong.empty()) << ppm << " ppm: " << Described(result);
    ASSERT_TRUE(result.Worst);
    EXPECT_GT(result.Worst->MarginNs, 0);
}

// The closed form takes each condition at its worst at once (the most drift with the edge at the
// worst place in its quantum, the round trip rounded up to a quantum), which one frame of fixed
// length seldom meets; twice it, the logic fails too.
TEST_P(ClosedForm, WellBeyondItASampleIsWrong) {
    const BitTimingProperties p = Properties();
    const auto ppm = static_cast<std::uint32_t>(std::ceil(2.0 * p.ToleranceOnBus->Value() * 1e6));
    const SimulationResult result = Run(ppm, GetParam().LengthM);
    EXPECT_FALSE(result.Wrong.empty()) << ppm << " ppm";
}

// With the round trip more than a quantum past the transmitter's sample point, it samples
// something the other node drives dominant (its acknowledgement, its error flag, its bit where the
// transmitter loses arbitration) as recessive.
TEST_P(ClosedForm, ARoundTripPastTheTransmittersSamplePointIsWrong) {
    const BitTimingProperties p = Properties();
    const double samplePointNs = *p.QuantumNs * (1 + p.PropQuanta + p.Phase1Quanta);
    const double cableNsPerM = 2 * DefaultCableDelayTenthsNsPerM / 10.0;
    const auto length = static_cast<std::uint16_t>(
        std::ceil((samplePointNs + 1.5 * *p.QuantumNs - 2.0 * DefaultNodeDelayNs) / cableNsPerM));
    const SimulationResult result = Run(std::nullopt, length);
    ASSERT_FALSE(result.Wrong.empty()) << length << " m";
    const SimulatedSample& wrong = result.Wrong.front();
    EXPECT_EQ(wrong.Node, wrong.Run.Transmitter);
    EXPECT_FALSE(wrong.Dominant);
    const FrameBits frame = BitsOf(wrong.Run.Frame);
    EXPECT_TRUE(wrong.Bit < frame.Other.size() && frame.Other[wrong.Bit]) << Described(result);
}

// The run of the worst sample, kept step by step for its picture, is the run that took it: the
// sample stands in it where and as it was taken, the edge its margin is measured to is a change of
// the bus at that node, and the bits are as long as the register and the jumps drawn make them.
TEST_P(ClosedForm, TheTraceOfTheWorstSampleIsTheRunThatTookIt) {
    const BitTimingProperties p = Properties();
    const double tolerance = p.ToleranceOnBus->Value();
    for (const double times : {0.98, 2.0}) {
        const auto ppm = static_cast<std::uint32_t>(std::ceil(times * tolerance * 1e6));
        const BitRecord bit = BitOfCanBr(GetParam().Word, GetParam().Mck);
        const BusConditions bus = Bus(ppm, GetParam().LengthM);
        const std::optional<SimulatedSample> worst = SimulateTwoNodes(bit, bus).Worst;
        ASSERT_TRUE(worst);
        EXPECT_EQ(worst->Wrong(), times > 1) << ppm << " ppm: a wrong sample is the one pictured";
        const RunTrace trace = TraceTwoNodes(bit, bus, worst->Run);
        const TracedNode& sampler = trace.Nodes[worst->Node];
        const auto taken = std::find_if(sampler.Samples.begin(), sampler.Samples.end(),
                                        [&](const TracedSample& s) { return s.Bit == worst->Bit; });
        ASSERT_NE(taken, sampler.Samples.end()) << ppm;
        EXPECT_NEAR(taken->AtNs, worst->AtNs, 1e-6) << ppm;
        EXPECT_EQ(taken->Dominant, worst->Dominant) << ppm;
        EXPECT_NEAR(std::fabs(worst->AtNs - worst->EdgeAtNs), std::fabs(worst->MarginNs), 1e-6) << ppm;
        EXPECT_TRUE(
            std::any_of(sampler.Bus.begin(), sampler.Bus.end(),
                        [&](const TracedLevel& l) { return std::fabs(l.AtNs - worst->EdgeAtNs) < 1e-6; }))
            << ppm << " ppm: no edge at " << worst->EdgeAtNs << " ns";
        for (const TracedNode& node : trace.Nodes) {
            ASSERT_EQ(node.BitStartsNs.size(), trace.Frame.Transmitter.size() + 1);
            EXPECT_TRUE(std::is_sorted(node.BitStartsNs.begin(), node.BitStartsNs.end()));
            int jumped = 0;
            for (const TracedJump& jump : node.Jumps)
                if (!jump.Hard && jump.AtNs < node.BitStartsNs.back())
                    jumped += jump.Quanta;
            const double bits = static_cast<double>(node.BitStartsNs.size() - 1);
            EXPECT_NEAR((node.BitStartsNs.back() - node.BitStartsNs.front()) / node.QuantumNs,
                        bits * (1 + node.Tseg1 + node.Tseg2) + jumped, 1e-6)
                << ppm;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedForm,
    testing::Values(
        // 16 quanta of 125 ns, 87.5 %, SJW 2.
        ClosedFormCase{"Mck48MHz500kSjw2", 48000000, 500000, 0x00051741, 20},
        // The same split with SJW 1: the SJW condition binds.
        ClosedFormCase{"Mck48MHz500kSjw1", 48000000, 500000, 0x00050741, 20},
        // 16 quanta of 62.5 ns at 1 Mbit/s on 10 m: the round trip takes PROPAG's quanta.
        ClosedFormCase{"Mck48MHz1MOn10m", 48000000, 1000000, 0x00021741, 10},
        // 12 quanta at 83.3 %, SJW 2, on 40 m.
        ClosedFormCase{"Mck48MHz500kTwelveQuanta", 48000000, 500000, 0x00071611, 40},
        // 25 quanta at 800 kbit/s, SJW 4.
        ClosedFormCase{"Mck100MHz800kSjw4", 100000000, 800000, 0x00043777, 5},
        // A clock that does not divide the rate: 47.9232 MHz at 125 kbit/s, -0.16 %.
        ClosedFormCase{"Mck47MHz125k", 47923200, 125000, 0x00171741, 100},
        // 99.328 MHz at 250 kbit/s, 11 quanta at 81.8 %.
        ClosedFormCase{"Mck99MHz250k", 99328000, 250000, 0x00231511, 5},
        // Low rates on short buses, where phase segment 2 of 2 or 3 quanta of a microsecond or more
        // is what the quantised phase condition binds; SJW as long as PS2.
        ClosedFormCase{"Mck48MHz50kPs2Of2SideBySide", 48000000, 50000, 0x003B1741, 0},
        ClosedFormCase{"Mck48MHz50kPs2Of2On20m", 48000000, 50000, 0x003B1741, 20},
        ClosedFormCase{"Mck48MHz50kPs2Of3SideBySide", 48000000, 50000, 0x003B2642, 0},
        ClosedFormCase{"Mck32MHz20kPs2Of2On5m", 32000000, 20000, 0x00631741, 5},
        ClosedFormCase{"Mck48MHz20kPs2Of3On5m", 48000000, 20000, 0x00772772, 5},
        ClosedFormCase{"Mck16MHz10kPs2Of2SideBySide", 16000000, 10000, 0x00631741, 0}),
    CaseName());

// What the search takes for a frame: every corner of the deviations, the two most apart either way,
// nothing beyond what each node states, and enough phases of the other's clock to place its hard
// synchronisation to 1/16 of a quantum.
TEST(SimulationRuns, CoverTheCornersTheExtremesAndThePhasesWithinWhatEachStates) {
    const BitRecord bit = BitOfCanBr(0x00051741, 48000000); // 6 cycles a quantum: 3 phases
    const SimulatedNode a{bit, 80, 100}, b{bit, 80, 5000};
    const std::vector<SimulationRun> runs = RunsOf({a, b}, BitsOf(FrameKind::Data), 0);
    const auto has = [&](std::int32_t ppmA, std::int32_t ppmB) {
        return std::count_if(runs.begin(), runs.end(), [&](const SimulationRun& r) {
            return r.OscillatorPpm[0] == ppmA && r.OscillatorPpm[1] == ppmB;
        });
    };
    for (const auto& [ppmA, ppmB] : {std::pair{100, 5000}, {100, -5000}, {-100, 5000}, {-100, -5000}})
        EXPECT_EQ(has(ppmA, ppmB), 3) << ppmA << " " << ppmB;
    for (const SimulationRun& run : runs) {
        EXPECT_LE(std::abs(run.OscillatorPpm[0]), 100);
        EXPECT_LE(std::abs(run.OscillatorPpm[1]), 5000);
        EXPECT_EQ(run.ClockPhases, 3U);
        EXPECT_LT(run.ClockPhase, 3U);
    }
    // A step of the difference moves an edge by at most 1/16 of a quantum over the 135 bits of 16 quanta.
    std::vector<std::int64_t> apart;
    for (const SimulationRun& run : runs)
        apart.push_back(std::int64_t{run.OscillatorPpm[0]} - run.OscillatorPpm[1]);
    std::sort(apart.begin(), apart.end());
    apart.erase(std::unique(apart.begin(), apart.end()), apart.end());
    for (std::size_t i = 1; i < apart.size(); ++i)
        EXPECT_LE(static_cast<double>(apart[i] - apart[i - 1]) * 1e-6 * 135 * 16, 1.0 / 16) << apart[i];
    EXPECT_EQ(apart.front(), -5100);
    EXPECT_EQ(apart.back(), 5100);
    // Exact clocks: only the phases.
    const SimulatedNode exact{bit, 80, std::nullopt};
    EXPECT_EQ(RunsOf({exact, exact}, BitsOf(FrameKind::Data), 1).size(), 3U);
}

// The frames that found what the three of old missed, each at a figure the closed form of old
// allowed: the acknowledgement 10 bits after the last edge reaches the transmitter before its
// sample of the CRC delimiter; the error flags overlapped after a span; and a deviation the old
// extremes at one phase passed (0x003B1741 at 0 m failed at 6210 ppm and 6280 ppm, passed
// between).
struct WorstFrameCase {
    const char* Name;
    std::uint32_t Word, Mck, BitRate;
    std::uint16_t LengthM;
    std::uint32_t OscillatorPpm;
    FrameKind Frame;
    std::size_t Bit;
};

class WorstFrames : public testing::TestWithParam<WorstFrameCase> {};

TEST_P(WorstFrames, FindTheWrongSampleTheOthersMiss) {
    const WorstFrameCase& c = GetParam();
    BusConditions bus{c.Mck, c.BitRate, c.LengthM};
    bus.OscillatorPpm = c.OscillatorPpm;
    const SimulationResult result = SimulateTwoNodes(BitOfCanBr(c.Word, c.Mck), bus);
    const auto found = std::find_if(result.Wrong.begin(), result.Wrong.end(),
                                    [&](const SimulatedSample& s) { return s.Run.Frame == c.Frame; });
    ASSERT_NE(found, result.Wrong.end()) << Described(result);
    EXPECT_EQ(found->Bit, c.Bit) << Described(result);
    EXPECT_GT(result.WrongRuns, 0U);
    EXPECT_LT(result.WrongRuns, result.Runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorstFrames,
    testing::Values(
        WorstFrameCase{"AcknowledgementBeforeTheCrcDelimitersSample", 0x003B1741, 48000000, 50000, 20, 4151,
                       FrameKind::AckAfterSpan, 129},
        WorstFrameCase{"ReceiversFlagEndsBeforeTheTransmittersSample", 0x003B1741, 48000000, 50000, 20, 4151,
                       FrameKind::FlagsAfterSpanTransmitterFirst, 131},
        WorstFrameCase{"BetweenTheOldExtremesFailures", 0x003B1741, 48000000, 50000, 0, 6240,
                       FrameKind::AckAfterSpan, 129}),
    CaseName());

// The runs find the worst of a grid four times as fine in the deviations and the phases, within
// the 1/8 of a quantum the search promises.
TEST(SimulationRuns, FindTheWorstOfAFinerGrid) {
    const BitRecord bit = BitOfCanBr(0x00051741, 48000000);
    const SimulatedNode node{bit, 80, 4000};
    const SimulatedBus line{500000, 20, DefaultCableDelayTenthsNsPerM};
    const double quantumNs = 125;
    for (const FrameKind kind : {FrameKind::AckAfterSpan, FrameKind::FlagsAfterSpanReceiverFirst,
                                 FrameKind::LostAtFirstBit}) {
        const std::vector<SimulationRun> runs = RunsOf({node, node}, BitsOf(kind), 0);
        std::vector<SimulationRun> finer;
        const int steps = 4 * static_cast<int>(runs.size() / runs.front().ClockPhases);
        const unsigned phases = 4 * runs.front().ClockPhases;
        for (int k = 0; k <= steps; ++k)
            for (unsigned phase = 0; phase < phases; ++phase) {
                const std::int32_t apart = -8000 + 16000 * k / steps, a = apart / 2;
                finer.push_back({kind, 0, {a, a - apart}, phase, phases});
            }
        const double found = SimulateRuns({node, node}, line, runs).Worst->MarginNs,
                     finest = SimulateRuns({node, node}, line, finer).Worst->MarginNs;
        EXPECT_LE(found - finest, quantumNs / 8) << FrameId(kind) << ": " << found << " against " << finest;
    }
}

// Random splits of the register, with PHASE1 at least PHASE2 and SJW within both, at random clocks,
// rates and lengths: two nodes of one at 98 % of the tolerance the tool states sample every frame,
// deviation and phase right. (Two like nodes share the rate error, so it plays no part.)
TEST(ClosedFormProperty, RandomConfigurationsSampleRightJustWithinTheirTolerance) {
    std::mt19937 random(20270104);
    const std::uint32_t clocks[] = {8000000, 16000000, 24000000, 47923200, 48000000, 99328000};
    const std::uint32_t rates[] = {10000, 20000, 50000, 83333, 125000, 250000, 500000, 1000000};
    int judged = 0;
    while (judged < 12) {
        const std::uint32_t mck = clocks[random() % std::size(clocks)], rate = rates[random() % std::size(rates)];
        const auto phase2 = static_cast<std::uint8_t>(1 + random() % 4), phase1 = static_cast<std::uint8_t>(phase2 + random() % (8 - phase2));
        const auto prop = static_cast<std::uint8_t>(random() % 8);
        const auto sjw = static_cast<std::uint8_t>(random() % std::min<unsigned>(4, phase2 + 1));
        const unsigned quanta = 1 + (prop + 1U) + (phase1 + 1U) + (phase2 + 1U);
        const std::uint32_t brp = mck / (rate * quanta);
        if (brp < 2 || brp > 128)
            continue;
        const std::uint32_t word = PackCanBr({static_cast<std::uint8_t>(brp - 1), prop, phase1, phase2, sjw, false});
        const auto length = static_cast<std::uint16_t>(random() % 40);
        BusConditions bus{mck, rate, length};
        const BitTimingProperties p = DescribeTiming(word, bus);
        if (!p.ToleranceOnBus || p.ToleranceOnBus->Num == 0)
            continue;
        ++judged;
        bus.OscillatorPpm = static_cast<std::uint32_t>(std::floor(0.98 * p.ToleranceOnBus->Value() * 1e6));
        const SimulationResult result = SimulateTwoNodes(BitOfCanBr(word, mck), bus);
        EXPECT_TRUE(result.Wrong.empty()) << std::hex << word << std::dec << " at " << mck << " Hz, " << rate
                                          << " bit/s, " << length << " m, " << *bus.OscillatorPpm
                                          << " ppm: " << Described(result);
    }
}

// The common time unit is refused where it would not fit, before its product wraps: two clock
// periods of 2^100 + 1 and 2^100 - 1 units share no factor.
TEST(ExactTime, ACommonUnitTooFineToCountInIsRefusedNotWrapped) {
    EXPECT_EQ(Lcm(4, 6), 12);
    const Ticks large = Ticks{1} << 100;
    EXPECT_THROW(Lcm(large + 1, large - 1), std::range_error);
    EXPECT_THROW(Lcm(large << 11, 3), std::range_error);
}

// Each node counts its own clock; exact clocks of one word sample every bit where it was sent.
TEST(Simulation, ExactClocksSampleEveryBitRightAndNameTheSmallestMargin) {
    const SimulationResult result =
        SimulateTwoNodes(BitOfCanBr(0x00051741, 48000000), {.Mck = 48000000, .BitRate = 500000, .Dist = 20});
    // Each frame at 3 phases of a 6-cycle quantum, each node the transmitter once.
    EXPECT_EQ(result.Runs, std::size(AllFrames) * 3 * 2);
    EXPECT_TRUE(result.Wrong.empty());
    ASSERT_TRUE(result.Worst);
    // The receiver hard-synchronises on the start of frame 190 ns after it began (40 + 110 + 40 ns),
    // at its next clock cycle, 208.3 ns, and samples each bit 14 quanta of 125 ns in: the first
    // run of five dominant bits ends on the wire at 10190 ns, 231.7 ns after its last sample at
    // 208.3 + 4 x 2000 + 1750 ns.
    EXPECT_NEAR(result.Worst->MarginNs, 231.7, 0.05);
    EXPECT_NE(result.Worst->Node, result.Worst->Run.Transmitter);
}

} // namespace
