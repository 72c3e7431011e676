// The bit timing logic of two nodes against the closed form every judgement rests on: where the
// closed form says a pair fits, no simulated sample is wrong; well beyond it, or with the round
// trip past the transmitter's sample point, the simulation finds the wrong sample.
#include "simulation/exacttime.h"
#include "simulation/twonodes.h"
#include "tests/casename.h"
#include "timing/bittimingproperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Identical nodes have the same rate error: the pair fits while 2 x osc <= 2 x tol_R.
TEST_P(ClosedForm, WhereThePairFitsEverySampleIsRight) {
    const double tolerance = Properties().ToleranceOnBus->Value();
    ASSERT_GT(tolerance, 0);
    const auto ppm = static_cast<std::uint32_t>(std::floor(0.95 * tolerance * 1e6));
    const SimulationResult result = Run(ppm, GetParam().LengthM);
    EXPECT_TRUE(result.Wrong.empty()) << ppm << " ppm: " << Described(result);
    ASSERT_TRUE(result.Smallest);
    EXPECT_GT(result.Smallest->MarginNs, 0);
}

// The closed form gives away up to two quanta (SYNC_SEG and the round trip rounded up), so well
// beyond it, by (2 + 2 / m) with m = min(PS1 left by the round trip, PS2), the logic fails too.
TEST_P(ClosedForm, WellBeyondItASampleIsWrong) {
    const BitTimingProperties p = Properties();
    const unsigned m = std::min<unsigned>(static_cast<unsigned>(*p.EffectivePhase1Quanta), p.Phase2Quanta);
    const auto ppm = static_cast<std::uint32_t>(std::ceil((2.0 + 2.0 / m) * p.ToleranceOnBus->Value() * 1e6));
    const SimulationResult result = Run(ppm, GetParam().LengthM);
    EXPECT_FALSE(result.Wrong.empty()) << ppm << " ppm";
}

// With the round trip more than a quantum past the transmitter's sample point, it samples the
// other node's dominant acknowledgement, or arbitration bit, as recessive.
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
    EXPECT_TRUE(wrong.Run.Frame == FrameKind::Data || wrong.Run.Frame == FrameKind::Arbitration);
}

// The run of the worst sample, kept step by step for its picture, is the run that took it: the
// sample stands in it where and as it was taken, the edge its margin is measured to is a change of
// the bus at that node, and the bits are as long as the register and the jumps drawn make them.
TEST_P(ClosedForm, TheTraceOfTheWorstSampleIsTheRunThatTookIt) {
    const BitTimingProperties p = Properties();
    const unsigned m = std::min<unsigned>(static_cast<unsigned>(*p.EffectivePhase1Quanta), p.Phase2Quanta);
    const double tolerance = p.ToleranceOnBus->Value();
    for (const double times : {0.95, 2.0 + 2.0 / m}) {
        const auto ppm = static_cast<std::uint32_t>(std::ceil(times * tolerance * 1e6));
        const BitRecord bit = BitOfCanBr(GetParam().Word, GetParam().Mck);
        const BusConditions bus = Bus(ppm, GetParam().LengthM);
        const std::optional<SimulatedSample> worst = WorstSample(SimulateTwoNodes(bit, bus));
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
        ClosedFormCase{"Mck99MHz250k", 99328000, 250000, 0x00231511, 5}),
    CaseName());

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
    EXPECT_EQ(result.Runs, 6U); // three frames, each node the transmitter once
    EXPECT_TRUE(result.Wrong.empty());
    ASSERT_TRUE(result.Smallest);
    // The receiver hard-synchronises on the start of frame 190 ns after it began (40 + 110 + 40 ns),
    // at its next clock cycle, 208.3 ns, and samples each bit 14 quanta of 125 ns in: the first
    // run of five dominant bits ends on the wire at 10190 ns, 231.7 ns after its last sample at
    // 208.3 + 4 x 2000 + 1750 ns.
    EXPECT_NEAR(result.Smallest->MarginNs, 231.7, 0.05);
    EXPECT_NE(result.Smallest->Node, result.Smallest->Run.Transmitter);
}

} // namespace
