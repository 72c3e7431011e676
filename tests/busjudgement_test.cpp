// A whole bus judged pair by pair: each receiver against each transmitter, every node's round trip
// to the farthest, slowest node, and the timings chosen for the free AT91 nodes.
#include "bus/busjudgement.h"
#include "bus/pairrule.h"
#include "casename.h"
#include "search/configurationsearch.h"
#include "search/recommend.h"
#include "timing/roundtrip.h"
#include "timing/samplepointtarget.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

BusNode At91(const std::string& name, std::uint32_t mck, std::uint32_t oscillatorPpm = 100,
             std::uint32_t loopNs = 80) {
    return {name, mck, std::nullopt, std::nullopt, oscillatorPpm, loopNs, "can0"};
}

BusNode Given(const std::string& name, std::uint32_t mck, std::uint32_t word,
              std::uint32_t oscillatorPpm = 100) {
    BusNode node = At91(name, mck, oscillatorPpm);
    node.Word = word;
    return node;
}

BusNode Fixed(const std::string& name, BitRecord segments, std::uint32_t oscillatorPpm,
              std::uint32_t loopNs = 80) {
    return {name, std::nullopt, std::nullopt, segments, oscillatorPpm, loopNs, ""};
}

// A node of a named controller whose register the bus chooses.
BusNode FreeNamed(const std::string& name, const ControllerDescriptor& controller, std::uint32_t clockHz,
                  std::optional<std::uint32_t> oscillatorPpm = std::nullopt) {
    BusNode node{name, std::nullopt, std::nullopt, std::nullopt, oscillatorPpm, 80, ""};
    node.Free = FreeRegister{&controller, clockHz};
    return node;
}

// 16 quanta, PROP 7, PHASE1 6, PHASE2 2, SJW 1: ± 1 / (20 x 16) = ± 0.3125 %.
const BitRecord Display = BitInQuanta(7, 13, 2, 1);

// The example of the manual page: a gateway to choose, a legacy word, a sensor with a resonator.
BusDescription ThreeNodes() {
    return {500000,
            40,
            55,
            {At91("gateway", 48000000, 100, 150), Given("legacy", 47923200, 0x000B2112),
             Fixed("sensor", Display, 5000, 250)}};
}

// A finding of the bus's own, or of a node of another controller.
const BusFinding* Find(const BusJudgement& judged, std::string_view id, std::size_t node) {
    for (const BusFinding& finding : judged.Findings)
        if (finding.Id == id && finding.Node == node)
            return &finding;
    return nullptr;
}

// Whether the bus finds `id` of the node: among its findings, or an AT91 node's own.
bool Finds(const BusJudgement& judged, std::string_view id, std::size_t node) {
    const std::optional<JudgedTiming>& own = judged.Nodes[node].Judged;
    return Find(judged, id, node) != nullptr ||
           (own && std::any_of(own->Checks.begin(), own->Checks.end(),
                               [id](Rule rule) { return InfoOf(rule).Id == id; }));
}

std::uint32_t RecommendedWord(const BusConditions& conditions, std::uint32_t bitRate) {
    Candidate best[1];
    const RecommendRequest request{conditions, SamplePointTargetPermille(bitRate)};
    return Recommend(request, best) == 1 ? best[0].Judged.Word : ClosestCandidate(request).Judged.Word;
}

TEST(Bus, TheManualPagesExampleFailsForItsOwnReasons) {
    const BusJudgement judged = JudgeBus(ThreeNodes());
    // legacy: 2 x 5.5 x 40 + its 80 + the sensor's 250 = 770 ns: 4 quanta of 250.4 ns, all of its TSEG1.
    EXPECT_DOUBLE_EQ(*judged.Nodes[1].Bit->RoundTripNs, 770.0);
    EXPECT_TRUE(judged.Nodes[1].Judged->Checks.Has(Rule::RoundTrip));
    EXPECT_TRUE(judged.Nodes[1].Judged->Checks.Has(Rule::Sjw));
    // sensor after legacy: 0.16 + 0.01 + 0.50 = 0.67 % against 2 x ± 0.3125 %.
    const BusFinding* pair = Find(judged, "pair", 2);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->Sentence.rfind("sensor cannot follow legacy: 0.67 % mutual deviation, more than the "
                                   "0.625 % sensor allows (2 x ± 0.3125 %",
                                   0),
              0U)
        << pair->Sentence;
    // The legacy node has errors of its own, so the sensor alone sets the target.
    EXPECT_EQ(judged.TargetSamplePointPermille, 875);
    EXPECT_TRUE(judged.Nodes[0].Chosen);
    EXPECT_DOUBLE_EQ(judged.Nodes[0].Bit->SamplePoint, 0.875);
    EXPECT_TRUE(judged.Nodes[0].Fits);
    EXPECT_FALSE(judged.Works);
}

TEST(Bus, APairFitsWhenTheMutualDeviationIsWithinTwiceTheReceiversTolerance) {
    // ecu (48 MHz, 50 ppm) beside display (± 0.3125 %, 2500 ppm): 0.255 % mutual against 0.625 %.
    const BusDescription fits{500000, 20, 55, {At91("ecu", 48000000, 50), Fixed("display", Display, 2500)}};
    const BusJudgement judged = JudgeBus(fits);
    EXPECT_TRUE(judged.Works);
    const PairJudgement& displayAfterEcu = judged.Pairs[*judged.Nodes[1].WorstPair];
    EXPECT_EQ(displayAfterEcu.Transmitter, 0U);
    EXPECT_NEAR(displayAfterEcu.Mutual, 0.00255, 1e-12);
    EXPECT_DOUBLE_EQ(displayAfterEcu.Allowed, 0.00625);
    // A gauge of a wide tolerance (± 1.316 %), 0.6 % off the rate and 500 ppm: within its own
    // budget, but 0.90 % off the display, which allows 0.625 %; the gauge follows the display.
    BusDescription tooMany = fits;
    tooMany.Nodes.push_back(Fixed("gauge", BitInQuanta(3, 7, 4, 4, 6000), 500));
    const BusJudgement refused = JudgeBus(tooMany);
    EXPECT_FALSE(refused.Works);
    EXPECT_EQ(Find(refused, "oscillator", 2), nullptr);
    const BusFinding* pair = Find(refused, "pair", 1);
    ASSERT_NE(pair, nullptr);
    // 0.60 % of rate error alone leaves the display's 0.625 % no room for either oscillator.
    EXPECT_EQ(pair->Sentence,
              "display cannot follow gauge: 0.90 % mutual deviation, more than the 0.625 % "
              "display allows (2 x ± 0.3125 %; CAN 2.0 / ISO 11898-1). No oscillator of display's "
              "would make it fit. No oscillator of gauge's would make it fit.");
    EXPECT_EQ(Find(refused, "pair", 2), nullptr);
}

// Buses of 1 to 8 identical free AT91 nodes, drawn with a fixed seed: the bus keeps each node to
// the nominal rate as recommend does, so each gets recommend's word for its inputs; where
// recommend has none, a lone node takes its closest, with the closest's errors, and the nodes of a
// larger bus have none and say why in recommend's words.
TEST(Bus, IdenticalNodesGetRecommendsWord) {
    std::mt19937 random(20261224);
    const auto between = [&random](std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
    };
    constexpr std::uint32_t Rates[] = {1000000, 800000, 666666, 500000, 250000, 125000, 83333, 50000, 20000};
    std::size_t withWord = 0, withoutOnMany = 0; // the draw reaches both answers
    for (int run = 0; run < 300; ++run) {
        BusNode node = At91("n", between(8000000, 100000000), 0, between(40, 300));
        node.OscillatorPpm = between(0, 1) == 0 ? std::nullopt : std::optional(between(0, 3000));
        const std::uint32_t rate = Rates[between(0, std::size(Rates) - 1)];
        BusDescription bus{rate, static_cast<std::uint16_t>(between(0, 200)), between(40, 70), {}};
        const std::size_t count = between(1, 8);
        for (std::size_t i = 0; i < count; ++i) {
            bus.Nodes.push_back(node);
            bus.Nodes.back().Name = "n" + std::to_string(i);
        }
        const RecommendRequest request{ConditionsOf(bus, 0), SamplePointTargetPermille(rate)};
        Candidate best[1];
        const bool found = Recommend(request, best) == 1;
        withWord += found ? 1 : 0;
        withoutOnMany += !found && count > 1 ? 1 : 0;
        const BusJudgement judged = JudgeBus(bus);
        const std::string inputs = std::to_string(*node.Mck) + " Hz, " + std::to_string(rate) + " bit/s, " +
                                   std::to_string(bus.LengthM) + " m, " + std::to_string(count) + " nodes";
        for (std::size_t i = 0; i < count; ++i) {
            const NodeJudgement& n = judged.Nodes[i];
            if (found || count == 1) {
                ASSERT_TRUE(n.Judged) << inputs;
                EXPECT_EQ(n.Judged->Word, found ? best[0].Judged.Word : ClosestCandidate(request).Judged.Word)
                    << inputs;
                continue;
            }
            EXPECT_FALSE(n.Bit) << inputs;
            const BusFinding* none = Find(judged, "no-timing", i);
            ASSERT_NE(none, nullptr) << inputs;
            const std::string why = WhyNothingQualifies(request, ClosestCandidate(request));
            EXPECT_EQ(none->Sentence.substr(none->Sentence.size() - why.size()), why) << inputs;
        }
        // A lone node on its closest works where that breaks only a warning's rule.
        const bool works =
            found || (count == 1 && judged.Nodes[0].Judged->Checks.Count(Severity::Error) == 0);
        EXPECT_EQ(judged.Works, works) << inputs;
    }
    EXPECT_GT(withWord, 0U);
    EXPECT_GT(withoutOnMany, 0U);
}

TEST(Bus, EveryNodeThatTiesForTheSmallestToleranceIsNamed) {
    // An AT91 word of the display's very split at 48 MHz: BRP 5, PROPAG 6, PHASE1 5, PHASE2 1, SJW 0.
    const BusDescription bus{
        500000, 20, 55, {Given("ecu_front", 48000000, 0x00050651), Fixed("display", Display, 100)}};
    const BusJudgement judged = JudgeBus(bus);
    EXPECT_DOUBLE_EQ(judged.BusTolerance.Value(), 1.0 / 320);
    EXPECT_EQ(judged.Weakest, (std::vector<std::size_t>{0, 1}));
}

struct AlikeCase {
    const char* Name;
    std::uint32_t BitRate;
    std::uint16_t LengthM;
    std::size_t Nodes;
    std::uint32_t OscillatorPpm;
};

class AlikeNodes : public testing::TestWithParam<AlikeCase> {};

// Free nodes of identical inputs take the word recommend gives one of them.
TEST_P(AlikeNodes, GetRecommendsWord) {
    const AlikeCase& c = GetParam();
    BusDescription bus{c.BitRate, c.LengthM, 55, {}};
    for (std::size_t i = 0; i < c.Nodes; ++i)
        bus.Nodes.push_back(At91("node" + std::to_string(i), 48000000, c.OscillatorPpm, 150));
    const BusJudgement judged = JudgeBus(bus);
    const std::uint32_t recommended =
        RecommendedWord({48000000, c.BitRate, c.LengthM, 150, 55, c.OscillatorPpm}, c.BitRate);
    for (const NodeJudgement& node : judged.Nodes) {
        ASSERT_TRUE(node.Judged);
        EXPECT_EQ(node.Judged->Word, recommended);
    }
    EXPECT_TRUE(judged.Choice.MovedTogether);
    EXPECT_TRUE(judged.Works);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlikeNodes,
                         testing::Values(AlikeCase{"ThreeAt500k", 500000, 30, 3, 100},
                                         AlikeCase{"ThreeAt500kWith6000ppm", 500000, 30, 3, 6000},
                                         AlikeCase{"EightAt125kOn300m", 125000, 300, 8, 100}),
                         CaseName());

TEST(Bus, TheWordsOfAlikeNodesByHand) {
    BusDescription bus{500000, 30, 55, {}};
    for (const char* name : {"a", "b", "c"})
        bus.Nodes.push_back(At91(name, 48000000, 100, 150));
    EXPECT_EQ(JudgeBus(bus).Nodes[2].Judged->Word, 0x00051741U); // 87.5 %, up to 63 m
    for (BusNode& node : bus.Nodes)
        node.OscillatorPpm = 6000;
    EXPECT_EQ(JudgeBus(bus).Nodes[2].Judged->Word, 0x00071611U);
}

TEST(Bus, ANodeAloneGetsRecommendsAnswerForItsInputs) {
    for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 99328000U})
        for (const std::uint32_t bitRate : {1000000U, 500000U, 125000U, 83333U})
            for (const std::uint16_t length : {std::uint16_t{0}, std::uint16_t{20}, std::uint16_t{60}})
                for (const std::uint32_t oscillator : {0U, 300U}) {
                    SCOPED_TRACE(testing::Message() << mck << " Hz, " << bitRate << " bit/s, " << length
                                                    << " m, " << oscillator << " ppm");
                    const BusJudgement judged =
                        JudgeBus({bitRate, length, 55, {At91("only", mck, oscillator, 120)}});
                    ASSERT_TRUE(judged.Nodes[0].Judged);
                    EXPECT_EQ(judged.Nodes[0].Judged->Word,
                              RecommendedWord({mck, bitRate, length, 120, 55, oscillator}, bitRate));
                    EXPECT_TRUE(judged.Pairs.empty());
                    // With no pair, the bus works as far as the word's own rules do.
                    if (judged.Works) {
                        EXPECT_EQ(judged.WorksUpToM, LongestBusM(judged.Nodes[0].Judged->Properties));
                    }
                }
}

TEST(Bus, ANodeWhoseOscillatorFitsNowhereKeepsRecommendsAnswerAndIsNamed) {
    // 12000 ppm beside the display's ± 0.3125 %: no split of the AT91 register follows it.
    BusNode loose = At91("loose", 48000000, 12000);
    const BusDescription bus{500000, 20, 55, {loose, Fixed("display", Display, 100)}};
    const BusJudgement judged = JudgeBus(bus);
    ASSERT_EQ(judged.Choice.Kept.size(), 1U);
    EXPECT_EQ(judged.Choice.Kept[0].Node, 0U);
    EXPECT_GE(judged.Choice.Kept[0].OscillatorRoomPpm, 0);
    EXPECT_LT(judged.Choice.Kept[0].OscillatorRoomPpm, 12000);
    EXPECT_EQ(judged.Nodes[0].Judged->Word, RecommendedWord(ConditionsOf(bus, 0), 500000));
    const BusFinding* finding = Find(judged, "pair-oscillator", 0);
    ASSERT_NE(finding, nullptr);
    EXPECT_NE(finding->Sentence.find("12000 ppm"), std::string::npos) << finding->Sentence;
    EXPECT_FALSE(judged.Works);
}

// By hand, at 500 kbit/s on 20 m: the SJA1000 16 quanta of 125 ns (BRP 0 counts 2 cycles), SJW 2;
// the bxCAN 18 quanta of 4 cycles, 88.9 %, SJW 2; the M_CAN 80 quanta of 25 ns, 87.5 %, SJW 10,
// which the SJW key takes over 16 and 40 quanta of the same tolerance.
TEST(Bus, AFreeNodeOfEachControllerGetsItsOwnRegister) {
    const BusDescription bus{500000,
                             20,
                             55,
                             {At91("gateway", 48000000, 0), FreeNamed("bridge", Sja1000Descriptor, 16000000),
                              FreeNamed("stm32", BxCanDescriptor, 36000000),
                              FreeNamed("mcu", MCanDescriptor, 40000000)}};
    const BusJudgement judged = JudgeBus(bus);
    EXPECT_TRUE(judged.Works);
    EXPECT_EQ(judged.Nodes[0].Judged->Word, 0x00051741U);
    const std::vector<std::vector<std::uint32_t>> expected = {{0x40, 0x1C}, {0x011E0003}, {0x12004409}};
    for (std::size_t i = 1; i < 4; ++i) {
        const NodeJudgement& n = judged.Nodes[i];
        SCOPED_TRACE(bus.Nodes[i].Name);
        EXPECT_TRUE(n.Chosen);
        EXPECT_FALSE(n.Judged); // an AT91 word only
        ASSERT_EQ(n.Registers.size(), expected[i - 1].size());
        for (std::size_t w = 0; w < n.Registers.size(); ++w)
            EXPECT_EQ(n.Registers[w].Value, expected[i - 1][w]) << n.Registers[w].Name;
        // What the bus judged is what those words mean at the node's clock.
        const BitRecord back = BitOfRegister(
            *bus.Nodes[i].Free->Descriptor,
            RegisterWords{n.Registers[0].Value, n.Registers.size() > 1 ? n.Registers[1].Value : 0},
            bus.Nodes[i].Free->ClockHz);
        EXPECT_EQ(n.Bit->Bit.Tseg1, back.Tseg1);
        EXPECT_EQ(n.Bit->Bit.Sjw, back.Sjw);
        EXPECT_EQ(n.Bit->Error->Difference, 0);
    }
    EXPECT_EQ(judged.Nodes[3].Bit->Quanta, 80U);
}

// A free bxCAN beside a given SJA1000 that samples late: the free node moves towards it, within
// its own register, and the two fit.
TEST(Bus, AFreeNodeOfANamedControllerIsChosenBesideTheGivenOnes) {
    BusNode given{"given", std::nullopt, std::nullopt, std::nullopt, 100, 80, ""};
    const RegisterWords btr{0x00, 0x1C}; // 16 quanta, 87.5 %
    given.Fixed = BitOfRegister(Sja1000Descriptor, btr, 16000000);
    given.Registers = {{"btr0", 0x00, 2}, {"btr1", 0x1C, 2}};
    const BusDescription bus{500000, 30, 55, {given, FreeNamed("free", BxCanDescriptor, 36000000, 100)}};
    const BusJudgement judged = JudgeBus(bus);
    EXPECT_TRUE(judged.Works);
    EXPECT_TRUE(judged.Nodes[1].Chosen);
    EXPECT_EQ(judged.TargetSamplePointPermille, 875);
    EXPECT_NEAR(judged.Nodes[1].Bit->SamplePoint, 0.875, 0.02);
    EXPECT_EQ(judged.Nodes[0].Registers.size(), 2U); // given, as the file has them
}

TEST(Bus, AFreeNodeOfANamedControllerWithoutAConfigurationIsAnError) {
    // At 1 Mbit/s on 200 m the round trip outlasts every bit a 16 MHz SJA1000 can make.
    const BusDescription bus{1000000, 200, 55, {FreeNamed("bridge", Sja1000Descriptor, 16000000)}};
    const BusJudgement judged = JudgeBus(bus);
    EXPECT_FALSE(judged.Nodes[0].Bit);
    const BusFinding* finding = Find(judged, "no-timing", 0);
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(finding->Sentence.rfind("sja1000 bridge: no configuration of its register", 0), 0U)
        << finding->Sentence;
    EXPECT_FALSE(judged.Works);
}

TEST(Bus, AFreeNodeWithoutAConfigurationSaysWhatRecommendWouldTry) {
    // 4 MHz makes no bit of 1 Mbit/s: the register's shortest bit is 16 cycles.
    const BusDescription bus{1000000, 10, 55, {At91("slow", 4000000, 0), At91("ok", 48000000, 0)}};
    const BusJudgement judged = JudgeBus(bus);
    EXPECT_FALSE(judged.Nodes[0].Bit);
    EXPECT_TRUE(judged.Nodes[1].Chosen);
    const BusFinding* finding = Find(judged, "no-timing", 0);
    ASSERT_NE(finding, nullptr);
    EXPECT_NE(finding->Sentence.find("253 kbit/s below, none above"), std::string::npos) << finding->Sentence;
    EXPECT_FALSE(judged.Works);
}

TEST(Bus, WorksUpToTheLengthAtWhichEveryPairAndNodeStillFit) {
    // Two nodes at 0x00051741 (quanta of 125 ns, PROP 8, PHASE1 5): PROPAG covers 2 x 5.5 x L +
    // 160 <= 1000 ns, 76 m; the round trip may take all but one quantum of TSEG1, 1500 ns: 121 m.
    const BusDescription bus{
        500000, 20, 55, {Given("a", 48000000, 0x00051741), Given("b", 48000000, 0x00051741)}};
    const BusJudgement judged = JudgeBus(bus);
    ASSERT_TRUE(judged.Works);
    EXPECT_EQ(judged.LongestBusM, 76);
    EXPECT_EQ(judged.WorksUpToM, std::optional<std::uint16_t>(121));
    EXPECT_EQ(BusVerdict(bus, judged),
              "The bus works up to 121 m (PROPAG covers 76 m) at the delays used; 90 m at 255 ns per node "
              "(ISO 11898-2's longest); tightest pair: a follows b, 0.02 % mutual deviation of 0.971 % "
              "allowed.");
}

TEST(Bus, AFixedNodePullsTheSamplePointOfTheChosenOne) {
    // At 1 Mbit/s CiA aims at 75 %; a fixed node at 87.5 % makes that the common target.
    const BusDescription alone{1000000, 10, 55, {At91("at91", 48000000, 50)}};
    const BusDescription withFixed{
        1000000, 10, 55, {At91("at91", 48000000, 50), Fixed("other", BitInQuanta(6, 13, 2, 1, 0), 50, 80)}};
    const BusJudgement judgedAlone = JudgeBus(alone);
    const BusJudgement judgedWith = JudgeBus(withFixed);
    EXPECT_EQ(judgedAlone.TargetSamplePointPermille, 750);
    EXPECT_EQ(judgedWith.TargetSamplePointPermille, 875);
    EXPECT_TRUE(judgedWith.TargetFromFixedNodes);
    EXPECT_LT(std::abs(judgedWith.Nodes[0].Bit->SamplePoint - 0.875),
              std::abs(judgedAlone.Nodes[0].Bit->SamplePoint - 0.875));
}

// Every configuration of a free node that keeps its own rules on the bus, with what the pairs see.
struct Option {
    std::uint32_t Word;
    PairSide Side;
    Fraction Tolerance;
};

std::vector<Option> OptionsOf(const BusDescription& bus, std::size_t node) {
    std::vector<Option> options;
    const BusConditions conditions = ConditionsOf(bus, node);
    ForEachNearConfiguration(*conditions.Mck, bus.BitRate, std::nullopt, [&](const CanBrFields& fields) {
        const JudgedTiming judged = Judge(PackCanBr(fields), conditions);
        if (!Usable(judged.Checks) || *judged.Properties.EffectivePhase1Quanta <= 0)
            return;
        const RateError error = RateErrorOf(*conditions.Mck, bus.BitRate,
                                            std::uint64_t{fields.Brp + 1U} * judged.Properties.Quanta);
        options.push_back({judged.Word,
                           {error, conditions.OscillatorPpm.value_or(0)},
                           *judged.Properties.ToleranceOnBus});
    });
    return options;
}

bool Fits(const PairSide& t, const PairSide& r, const Fraction& tolerance) {
    return PairMargin(t, r, tolerance).Num >= 0;
}

struct BruteForceCase {
    const char* Name;
    std::uint32_t OscillatorA, OscillatorB;
    BitRecord Other;
    std::uint32_t OscillatorOther;
    std::uint32_t MckA = 47923200, MckB = 47923200, BitRate = 500000;
    std::uint16_t LengthM = 30;
};

class TwoFreeNodes : public testing::TestWithParam<BruteForceCase> {};

// Where some pair of configurations of the two free nodes makes every pair of the bus fit, the
// tool's choice fits too.
TEST_P(TwoFreeNodes, FitWheneverSomeChoiceFits) {
    const BruteForceCase& c = GetParam();
    const BusDescription bus{500000,
                             30,
                             55,
                             {At91("a", 47923200, c.OscillatorA), At91("b", 47923200, c.OscillatorB),
                              Fixed("other", c.Other, c.OscillatorOther)}};
    const BusJudgement judged = JudgeBus(bus);
    const NodeJudgement& other = judged.Nodes[2];
    const PairSide otherSide{*other.Bit->Error, c.OscillatorOther};
    const std::vector<Option> a = OptionsOf(bus, 0), b = OptionsOf(bus, 1);
    bool someFit = false;
    for (const Option& x : a)
        for (const Option& y : b)
            someFit = someFit || (Fits(x.Side, y.Side, y.Tolerance) && Fits(y.Side, x.Side, x.Tolerance) &&
                                  Fits(x.Side, otherSide, *other.Bit->ToleranceOnBus) &&
                                  Fits(otherSide, x.Side, x.Tolerance) &&
                                  Fits(y.Side, otherSide, *other.Bit->ToleranceOnBus) &&
                                  Fits(otherSide, y.Side, y.Tolerance));
    const bool chosenFit = std::all_of(judged.Pairs.begin(), judged.Pairs.end(),
                                       [](const PairJudgement& pair) { return pair.Fits; });
    EXPECT_EQ(chosenFit, someFit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoFreeNodes,
    testing::Values(BruteForceCase{"Roomy", 100, 100, BitInQuanta(7, 13, 2, 1, 0), 100},
                    BruteForceCase{"ResonatorBeside", 3000, 100, BitInQuanta(7, 13, 2, 1, 0), 100},
                    BruteForceCase{"FixedOffTheRate", 1000, 500, BitInQuanta(7, 13, 2, 1, 1500), 1000},
                    BruteForceCase{"FixedWithAWideJump", 4000, 2000, BitInQuanta(3, 7, 4, 4, -2500), 500},
                    BruteForceCase{"NothingFits", 9000, 9000, BitInQuanta(7, 13, 2, 1, 0), 3000},
                    // Single moves stall here: b fits the other node only one cycle off, and a
                    // can follow that only by moving with it.
                    BruteForceCase{"OnlyByMovingTogether", 4038, 7301, BitInQuanta(3, 10, 2, 2, -3139), 3335,
                                   16000000, 47923200, 125000, 85},
                    BruteForceCase{"OnlyByMovingTogetherFaster", 5393, 3619, BitInQuanta(5, 13, 3, 2, 3950),
                                   1276, 47923200, 16000000, 250000, 78}),
    CaseName());

TEST(Bus, TheRoundTripOfEveryNodeReachesTheSlowestOther) {
    // 40 m of 5.5 ns/m: 440 ns of cable there and back. Two nodes of 80 ns need 600 ns of their
    // 1000 ns propagation segment; an isolator of 600 ns on one makes it 1120 ns for both, 9 quanta:
    // PHASE1 takes the rest, a note. One of 1000 ns makes it 1520 ns, 13 quanta: all of TSEG1.
    BusNode isolated = Given("isolated", 48000000, 0x00051741);
    isolated.LoopDelayNs = 600;
    const BusNode plain = Given("plain", 48000000, 0x00051741);
    const BusJudgement noted = JudgeBus({500000, 40, 55, {isolated, plain}});
    EXPECT_DOUBLE_EQ(*noted.Nodes[0].Bit->RoundTripNs, 440 + 600 + 80.0);
    EXPECT_TRUE(Finds(noted, "prop", 0));
    EXPECT_TRUE(Finds(noted, "prop", 1));
    EXPECT_FALSE(Finds(noted, "round-trip", 0));
    // The node's own judgement sees the same round trip.
    EXPECT_DOUBLE_EQ(*noted.Nodes[1].Judged->Properties.RoundTripNs, 1120.0);
    isolated.LoopDelayNs = 1000;
    const BusJudgement judged = JudgeBus({500000, 40, 55, {isolated, plain}});
    EXPECT_TRUE(Finds(judged, "round-trip", 0));
    EXPECT_TRUE(Finds(judged, "round-trip", 1));
    EXPECT_FALSE(judged.Works);
}

} // namespace
