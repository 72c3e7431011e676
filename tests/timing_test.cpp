// The engineering layer: a configuration's properties, the rules it breaks, and the expert search.
#include "calc/busmodel.h"
#include "calc/canbittiming.h"
#include "timing/bittimingproperties.h"
#include "timing/ratebudget.h"
#include "timing/recommend.h"
#include "timing/timingchecks.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::uint32_t Word(unsigned brp, unsigned prop, unsigned phase1, unsigned phase2, unsigned sjw) {
    return PackCanBr({static_cast<std::uint8_t>(brp), static_cast<std::uint8_t>(prop),
                      static_cast<std::uint8_t>(phase1), static_cast<std::uint8_t>(phase2),
                      static_cast<std::uint8_t>(sjw), false});
}

std::string Ids(const Findings& findings) {
    std::string ids;
    for (const Rule rule : findings)
        ids += (ids.empty() ? "" : ",") + std::string(InfoOf(rule).Id);
    return ids;
}

TEST(BitTimingProperties, FortyEightMegahertzFiveHundredKilobitSixteenQuanta) {
    const BitTimingProperties p = DescribeTiming(0x00053255, {48000000, 500, 20});
    EXPECT_EQ(p.Quanta, 16U);
    EXPECT_DOUBLE_EQ(p.Tolerance, 0.0125); // limited by SJW: 4 / (20 x 16)
    EXPECT_DOUBLE_EQ(p.SamplePoint, 10.0 / 16);
    EXPECT_DOUBLE_EQ(*p.QuantumNs, 125);
    EXPECT_DOUBLE_EQ(*p.BitRate, 500000);
    EXPECT_EQ(*p.BitRateError, 0);
    EXPECT_DOUBLE_EQ(*p.PropSegmentNs, 375);
    EXPECT_EQ(*p.MaxDistM, 19); // 2 x (19 x 5.5 + 80) = 369 ns fits, 20 m needs 380
    // The very double the calculation compares its propagation against.
    EXPECT_EQ(*p.RoundTripNs, BusRoundTripSeconds(20) * 1e9);
}

TEST(BitTimingProperties, RateErrorIsExactFromTheIntegers) {
    // 47923200 Hz at 21 quanta of 5 cycles: 456411.43 bit/s, (47923200 - 500000 x 105) / (500000 x 105).
    const BitTimingProperties p = DescribeTiming(0x00043377, {47923200, 500, 20});
    EXPECT_EQ(*p.BitRateError, (47923200.0 - 52500000.0) / 52500000.0);
    EXPECT_NEAR(*p.BitRate, 456411.43, 0.01);
}

TEST(BitTimingProperties, UnknownBusLeavesItsPropertiesEmpty) {
    const BitTimingProperties noClock = DescribeTiming(0x00053255, {});
    EXPECT_FALSE(noClock.QuantumNs || noClock.BitRate || noClock.BitRateError || noClock.RoundTripNs ||
                 noClock.MaxDistM);
    const BitTimingProperties clockOnly = DescribeTiming(0x00053255, {48000000, std::nullopt, std::nullopt});
    EXPECT_TRUE(clockOnly.QuantumNs && clockOnly.MaxDistM);
    EXPECT_FALSE(clockOnly.BitRateError || clockOnly.RoundTripNs);
}

TEST(BitTimingProperties, LongestBusAgreesWithThePropagationComparison) {
    for (const std::uint32_t nodeDelay : {0U, 80U, 123U})
        for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 100000000U})
            for (unsigned prop = 0; prop <= 7; ++prop) {
                const BusConditions bus{mck, 500, std::nullopt, nodeDelay};
                const BitTimingProperties p = DescribeTiming(Word(5, prop, 3, 3, 1), bus);
                const std::int64_t longest = *p.MaxDistM;
                if (longest >= 0) {
                    EXPECT_TRUE(
                        CoversRoundTrip(*p.PropSegmentNs, static_cast<std::uint16_t>(longest), nodeDelay));
                }
                if (longest + 1 <= 65535) {
                    EXPECT_FALSE(CoversRoundTrip(*p.PropSegmentNs, static_cast<std::uint16_t>(longest + 1),
                                                 nodeDelay));
                }
            }
}

TEST(BitTimingProperties, ToleranceLimitedByThePhaseBuffers) {
    // PS1 = PS2 = 2 and SJW = 2 quanta in 8: 2 / (2 x (104 - 2)) beats 2 / 160.
    EXPECT_DOUBLE_EQ(OscillatorTolerance({1, 2, 1, 1, 1, false}), 2.0 / 204);
}

struct RuleCase {
    const char* Name;
    std::uint32_t Word;
    BusConditions Bus;
    const char* Expected; // the ids found, in order
};

class Checks : public testing::TestWithParam<RuleCase> {};

TEST_P(Checks, FindTheRulesBrokenAndNoOthers) {
    EXPECT_EQ(Ids(CheckTiming(DescribeTiming(GetParam().Word, GetParam().Bus))), GetParam().Expected);
}

const BusConditions NoBus{};
const BusConditions At48MHz500k20m{48000000, 500, 20};

INSTANTIATE_TEST_SUITE_P(
    BothSidesOfEachBoundary, Checks,
    testing::Values(
        RuleCase{"EightQuantaAreEnough", Word(1, 1, 2, 1, 0), NoBus, ""},
        RuleCase{"SevenQuantaAreTooFew", Word(1, 1, 1, 1, 0), NoBus, "quanta,sample-point"},
        RuleCase{"FiveQuantaWord", 0x00010001, NoBus, "quanta,sample-point"},
        RuleCase{"BrpOne", Word(1, 1, 2, 1, 0), NoBus, ""},
        RuleCase{"BrpZero", Word(0, 1, 2, 1, 0), NoBus, "brp"},
        RuleCase{"Phase2One", Word(1, 2, 2, 1, 0), NoBus, ""},
        RuleCase{"Phase2Zero", Word(1, 2, 3, 0, 0), NoBus, "phase2"},
        RuleCase{"SmpIsNoReservedBit", Word(1, 1, 2, 1, 0) | 0x01000000U, NoBus, ""},
        RuleCase{"ReservedBitThree", Word(1, 1, 2, 1, 0) | 0x00000008U, NoBus, "reserved"},
        RuleCase{"ReservedTopBit", 0x80003250U, NoBus, "brp,phase2,reserved,sjw,sample-point"},
        RuleCase{"SjwUpToPhase2", Word(1, 1, 2, 1, 1), NoBus, ""},
        RuleCase{"SjwAbovePhase1", 0x00013301, NoBus, "sjw"},
        RuleCase{"SjwAbovePhase2", Word(1, 1, 3, 1, 2), NoBus, "sjw"},
        RuleCase{"DefaultAutomaticResultSjwAbovePhase1", 0x000B2112, At48MHz500k20m, "sjw,sample-point"},
        RuleCase{"PropFiveNanosecondsShort", 0x00053255, At48MHz500k20m, "prop,sample-point"},
        RuleCase{"PropCoversNineteenMetres", 0x00053255, {48000000, 500, 19}, "sample-point"},
        RuleCase{"NoPropCheckWithoutLength", 0x00053255, {48000000, 500, std::nullopt}, "sample-point"},
        RuleCase{"SamplePointAtSeventyFive", Word(1, 3, 3, 2, 2), NoBus, ""},
        RuleCase{"SamplePointBelowSeventyFive", Word(1, 3, 2, 3, 2), NoBus, "sample-point"},
        RuleCase{"SamplePointAtNinety", Word(1, 3, 3, 0, 0), NoBus, "phase2"},
        RuleCase{"SamplePointAboveNinety", Word(1, 4, 3, 0, 0), NoBus, "phase2,sample-point"},
        RuleCase{
            "TwentyOneQuantaNineAndAHalfPercentOff", 0x00043377, {47923200, 500, 20}, "rate,sample-point"}),
    CaseName());

// The rate rules compare the rate error with the tolerance; properties made by hand put the
// error right at each boundary.
struct RateCase {
    const char* Name;
    double BitRateError;
    const char* Expected;
};

class RateChecks : public testing::TestWithParam<RateCase> {};

TEST_P(RateChecks, CompareTheErrorWithOnceAndTwiceTheTolerance) {
    BitTimingProperties p = DescribeTiming(Word(1, 3, 3, 2, 2), NoBus); // 75 %, nothing to find
    p.Tolerance = 0.01;
    p.BitRateError = GetParam().BitRateError;
    EXPECT_EQ(Ids(CheckTiming(p)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, RateChecks,
                         testing::Values(RateCase{"Exact", 0, ""}, RateCase{"AtTheTolerance", 0.01, ""},
                                         RateCase{"JustAboveTheTolerance", 0.0100001, "rate-margin"},
                                         RateCase{"AtTwiceTheTolerance", -0.02, "rate-margin"},
                                         RateCase{"JustAboveTwiceTheTolerance", -0.0200001, "rate"}),
                         CaseName());

TEST(Findings, SeveritiesAndUsability) {
    const Findings findings = CheckTiming(DescribeTiming(0x000B2112, At48MHz500k20m));
    EXPECT_EQ(findings.Count(Severity::Warning), 1U);
    EXPECT_EQ(findings.Count(Severity::Note), 1U);
    EXPECT_FALSE(Usable(findings));
    EXPECT_TRUE(Usable(CheckTiming(DescribeTiming(Word(1, 3, 2, 3, 2), NoBus)))); // a note only
    EXPECT_EQ(InfoOf(Rule::RateMargin).Id, "rate-margin");
    EXPECT_EQ(SeverityName(InfoOf(Rule::Rate).Level), "error");
}

RecommendRequest RequestFor(std::uint32_t mck, std::uint16_t baud, std::uint16_t dist,
                            std::uint32_t nodeDelay = DefaultNodeDelayNs) {
    return {mck, baud, dist, nodeDelay, DefaultSamplePointPermille(baud)};
}

TEST(Recommend, FortyEightMegahertzFiveHundredKilobitTwentyMetres) {
    Candidate best[1];
    ASSERT_EQ(Recommend(RequestFor(48000000, 500, 20), best), 1U);
    EXPECT_TRUE(best[0].Judged.Checks.Empty()) << Ids(best[0].Judged.Checks);
    EXPECT_EQ(*best[0].Judged.Properties.BitRateError, 0);
    EXPECT_EQ(best[0].Judged.Properties.SamplePoint, 0.875);
}

TEST(Recommend, DefaultSamplePointsFollowTheBitRate) {
    EXPECT_EQ(DefaultSamplePointPermille(1000), 750);
    EXPECT_EQ(DefaultSamplePointPermille(801), 750);
    EXPECT_EQ(DefaultSamplePointPermille(800), 800);
    EXPECT_EQ(DefaultSamplePointPermille(501), 800);
    EXPECT_EQ(DefaultSamplePointPermille(500), 875);
    EXPECT_EQ(DefaultSamplePointPermille(10), 875);
}

TEST(Recommend, NodeDelayLengthensTheRoundTripToCover) {
    // 100 ns per node and 40 m: 2 x (220 + 100) = 640 ns of propagation segment at least.
    Candidate best[1];
    ASSERT_EQ(Recommend(RequestFor(48000000, 500, 40, 100), best), 1U);
    EXPECT_GE(*best[0].Judged.Properties.PropSegmentNs, 640);
    EXPECT_TRUE(Usable(best[0].Judged.Checks));
}

TEST(Recommend, NothingQualifiesThenTheClosestNamesWhatItBreaks) {
    Candidate best[1];
    const RecommendRequest request = RequestFor(48000000, 10, 20); // needs 4800 cycles a bit; 3200 at most
    EXPECT_EQ(Recommend(request, best), 0U);
    const Candidate closest = ClosestCandidate(request);
    EXPECT_TRUE(closest.Judged.Checks.Has(Rule::Rate));
    EXPECT_EQ(closest.Judged.Properties.Quanta * (closest.Judged.Properties.Fields.Brp + 1U), 3200U);
}

TEST(Recommend, SearchBoundIsAboveEveryToleranceTheRegisterReaches) {
    double largest = 0;
    for (unsigned prop = 0; prop <= 7; ++prop)
        for (unsigned phase1 = 0; phase1 <= 7; ++phase1)
            for (unsigned phase2 = 1; phase2 <= 7; ++phase2)
                for (unsigned sjw = 0; sjw <= 3; ++sjw)
                    largest = std::max(largest, OscillatorTolerance({1, static_cast<std::uint8_t>(prop),
                                                                     static_cast<std::uint8_t>(phase1),
                                                                     static_cast<std::uint8_t>(phase2),
                                                                     static_cast<std::uint8_t>(sjw), false}));
    EXPECT_LT(largest, 0.02); // the search stops at a 2 % rate error
}

// Every configuration the register holds, checked and ranked the slow way.
std::vector<Candidate> BruteForce(const RecommendRequest& request) {
    std::vector<Candidate> usable;
    for (unsigned brp = 1; brp <= 127; ++brp)
        for (unsigned prop = 0; prop <= 7; ++prop)
            for (unsigned phase1 = 0; phase1 <= 7; ++phase1)
                for (unsigned phase2 = 1; phase2 <= 7; ++phase2)
                    for (unsigned sjw = 0; sjw <= 3; ++sjw) {
                        Candidate candidate = Evaluate(Word(brp, prop, phase1, phase2, sjw), request);
                        if (Usable(candidate.Judged.Checks))
                            usable.push_back(candidate);
                    }
    std::sort(usable.begin(), usable.end(), RanksBefore);
    return usable;
}

TEST(Recommend, NoConfigurationTheSearchSkippedRanksBetter) {
    for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 60000000U})
        for (const unsigned baud : {1000U, 800U, 500U, 250U, 125U, 50U, 33U})
            for (const unsigned dist : {0U, 20U, 100U}) {
                SCOPED_TRACE(testing::Message() << "mck " << mck << " baud " << baud << " dist " << dist);
                const RecommendRequest request =
                    RequestFor(mck, static_cast<std::uint16_t>(baud), static_cast<std::uint16_t>(dist));
                const std::vector<Candidate> expected = BruteForce(request);
                Candidate best[5];
                const std::size_t found = Recommend(request, best);
                ASSERT_EQ(found, std::min<std::size_t>(expected.size(), 5));
                for (std::size_t i = 0; i < found; ++i) {
                    EXPECT_EQ(best[i].Judged.Word, expected[i].Judged.Word) << "rank " << i + 1;
                    EXPECT_TRUE(Usable(CheckTiming(best[i].Judged.Properties)));
                }
                if (found == 0) {
                    EXPECT_FALSE(Usable(ClosestCandidate(request).Judged.Checks));
                }
            }
}

} // namespace
