// A whole bus judged: the weakest node sets the tolerance, the fixed nodes set the sample point,
// every node covers its round trip, and the timings chosen are the best the registers hold.
#include "timing/busjudgement.h"
#include "timing/recommend.h"
#include "timing/samplepointtarget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

BusNode At91(const char* name, std::uint32_t mck, std::uint32_t oscillatorPpm = 100,
             std::uint32_t loopNs = 80) {
    return {name, mck, std::nullopt, std::nullopt, oscillatorPpm, loopNs};
}

BusNode Fixed(const char* name, FixedSegments segments, std::uint32_t oscillatorPpm, std::uint32_t loopNs) {
    return {name, std::nullopt, std::nullopt, segments, oscillatorPpm, loopNs};
}

// The example of the manual page: a gateway to choose, a legacy word, a sensor with a resonator.
BusDescription ThreeNodes() {
    BusNode legacy = At91("legacy", 47923200);
    legacy.Word = 0x000B2112;
    return {500000,
            40,
            55,
            {At91("gateway", 48000000, 100, 150), legacy, Fixed("sensor", {16, 7, 6, 2, 1, 0}, 5000, 250)}};
}

bool Has(const BusJudgement& judged, BusRule rule, std::size_t node) {
    for (const BusFinding& finding : judged.Findings)
        if (finding.Rule == rule && finding.Node == node)
            return true;
    return false;
}

TEST(Bus, TheWeakestNodeSetsTheToleranceAndEveryNodeMustFitIt) {
    const BusJudgement judged = JudgeBus(ThreeNodes());
    // The sensor: min(2, 6) / (2 x (13 x 16 - 2)) = 2 / 412, beaten by SJW 1 / (20 x 16) = 1 / 320.
    EXPECT_EQ(judged.Weakest, 2U);
    EXPECT_DOUBLE_EQ(judged.BusTolerance.Value(), 1.0 / 320);
    EXPECT_TRUE(Has(judged, BusRule::Budget, 2)); // 5000 ppm beyond 3125 ppm
    EXPECT_FALSE(Has(judged, BusRule::Budget, 0));
    EXPECT_TRUE(judged.Nodes[0].Chosen);
    EXPECT_FALSE(judged.Works);
}

TEST(Bus, EveryNodeCoversTheRoundTripOfTheFarthestPair) {
    const BusJudgement judged = JudgeBus(ThreeNodes());
    // legacy: 2 x 5.5 x 40 + its 80 + the sensor's 250 = 770 ns against its 500.8 ns.
    EXPECT_DOUBLE_EQ(judged.Nodes[1].RoundTripNs, 770.0);
    EXPECT_TRUE(Has(judged, BusRule::RoundTrip, 1));
    // gateway: 440 + 150 + 250 = 840 ns, and it was chosen to cover it.
    EXPECT_DOUBLE_EQ(judged.Nodes[0].RoundTripNs, 840.0);
    EXPECT_TRUE(judged.Nodes[0].CoversRoundTrip);
}

TEST(Bus, TooLongForOneNodesLoopDelay) {
    // 40 m of 5.5 ns/m: 440 ns of cable there and back. Two nodes of 80 ns need 600 ns of their
    // 1000 ns propagation segment (8 quanta of 125 ns, then 5 of PHASE1); an isolator of 600 ns on
    // one makes it 1120 ns for both, 9 quanta: PHASE1 takes the rest, a note. One of 1000 ns makes
    // it 1520 ns, 13 quanta: all of PROPAG and PHASE1, an error.
    BusNode plain = At91("plain", 48000000);
    plain.Word = 0x00051741;
    BusNode other = plain;
    other.Name = "other";
    EXPECT_TRUE(JudgeBus({500000, 40, 55, {plain, other}}).Works);
    BusNode isolated = At91("isolated", 48000000, 100, 600);
    isolated.Word = 0x00051741;
    const BusJudgement noted = JudgeBus({500000, 40, 55, {isolated, plain}});
    EXPECT_DOUBLE_EQ(noted.Nodes[0].RoundTripNs, 440 + 600 + 80.0);
    EXPECT_TRUE(Has(noted, BusRule::Prop, 0));
    EXPECT_TRUE(Has(noted, BusRule::Prop, 1));
    EXPECT_FALSE(Has(noted, BusRule::RoundTrip, 0));
    isolated.LoopDelayNs = 1000;
    const BusJudgement judged = JudgeBus({500000, 40, 55, {isolated, plain}});
    EXPECT_TRUE(Has(judged, BusRule::RoundTrip, 0));
    EXPECT_TRUE(Has(judged, BusRule::RoundTrip, 1));
    EXPECT_FALSE(judged.Works);
}

TEST(Bus, TheLongestBusByHand) {
    // Two nodes at 0x00051741 (1000 ns of propagation segment), 80 ns each: 2 x 5.5 x L + 160 <= 1000,
    // so L <= 76.36: 76 m.
    BusNode a = At91("a", 48000000), b = At91("b", 48000000);
    a.Word = b.Word = 0x00051741;
    const BusJudgement judged = JudgeBus({500000, 20, 55, {a, b}});
    EXPECT_EQ(judged.LongestBusM, 76);
    EXPECT_TRUE(judged.Works);
    EXPECT_EQ(BusVerdict({500000, 20, 55, {a, b}}, judged),
              "The bus works up to 76 m: ± 0.49 % per node, set by a.");
}

TEST(Bus, AFixedNodePullsTheSamplePointOfTheChosenOne) {
    // At 1 Mbit/s CiA aims at 75 %; a fixed node at 87.5 % makes that the common target.
    const BusDescription alone{1000000, 10, 55, {At91("at91", 48000000, 50)}};
    const BusDescription withFixed{
        1000000, 10, 55, {At91("at91", 48000000, 50), Fixed("other", {16, 6, 7, 2, 1, 0}, 50, 80)}};
    const BusJudgement judgedAlone = JudgeBus(alone);
    const BusJudgement judgedWith = JudgeBus(withFixed);
    EXPECT_EQ(judgedAlone.TargetSamplePointPermille, 750);
    EXPECT_EQ(judgedWith.TargetSamplePointPermille, 875);
    EXPECT_LT(std::abs(judgedWith.Nodes[0].SamplePoint - 0.875),
              std::abs(judgedAlone.Nodes[0].SamplePoint - 0.875));
}

// Every pair of register words that keep each node's own rules and cover the round trips, the
// slow way: none gives a higher bus tolerance than the two chosen.
TEST(Bus, NoOtherPairOfWordsGivesAHigherBusTolerance) {
    const BusDescription bus{250000, 30, 55, {At91("a", 8000000, 1000, 100), At91("b", 16000000, 200, 80)}};
    const BusJudgement judged = JudgeBus(bus);
    ASSERT_TRUE(judged.Nodes[0].Chosen && judged.Nodes[1].Chosen);
    auto bestAlone = [&](std::size_t index) {
        Fraction best{0, 1};
        const BusNode& node = bus.Nodes[index];
        const double roundTripNs =
            2 * 5.5 * bus.LengthM + node.LoopDelayNs + bus.Nodes[1 - index].LoopDelayNs;
        for (unsigned brp = 1; brp <= 127; ++brp)
            for (unsigned prop = 0; prop <= 7; ++prop)
                for (unsigned phase1 = 0; phase1 <= 7; ++phase1)
                    for (unsigned phase2 = 1; phase2 <= 7; ++phase2)
                        for (unsigned sjw = 0; sjw <= 3; ++sjw) {
                            const CanBrFields fields{
                                static_cast<std::uint8_t>(brp),    static_cast<std::uint8_t>(prop),
                                static_cast<std::uint8_t>(phase1), static_cast<std::uint8_t>(phase2),
                                static_cast<std::uint8_t>(sjw),    false};
                            const JudgedTiming timing =
                                Judge(PackCanBr(fields), {node.Mck, bus.BitRate, std::nullopt,
                                                          node.LoopDelayNs, 55, node.OscillatorPpm});
                            if (Usable(timing.Checks) && *timing.Properties.PropSegmentNs >= roundTripNs &&
                                Less(best, ToleranceOf(fields)))
                                best = ToleranceOf(fields);
                        }
        return best;
    };
    const Fraction a = bestAlone(0), b = bestAlone(1);
    const Fraction bestBus = Less(a, b) ? a : b;
    EXPECT_FALSE(Less(judged.BusTolerance, bestBus))
        << judged.BusTolerance.Value() << " against " << bestBus.Value();
}

TEST(Bus, ABusOfOneAt91NodeAgreesWithRecommend) {
    for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 99328000U})
        for (const std::uint32_t bitRate : {1000000U, 500000U, 125000U, 83333U})
            for (const std::uint16_t length : {std::uint16_t{0}, std::uint16_t{20}, std::uint16_t{60}}) {
                SCOPED_TRACE(testing::Message() << mck << " Hz, " << bitRate << " bit/s, " << length << " m");
                Candidate best[1];
                const RecommendRequest request{{mck, bitRate, length}, SamplePointTargetPermille(bitRate)};
                const std::size_t found = Recommend(request, best);
                const BusJudgement judged = JudgeBus({bitRate, length, 55, {At91("only", mck, 0)}});
                ASSERT_EQ(found == 1, judged.Nodes[0].Judged.has_value());
                if (found == 1) {
                    EXPECT_EQ(judged.Nodes[0].Judged->Word, best[0].Judged.Word);
                }
            }
}

} // namespace
