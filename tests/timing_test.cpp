// The engineering layer: a configuration's properties, the rules it breaks, and the expert search.
#include "calc/busmodel.h"
#include "calc/canbittiming.h"
#include "calc/controllers.h"
#include "search/recommend.h"
#include "search/registersearch.h"
#include "timing/bittimingproperties.h"
#include "timing/cialengths.h"
#include "timing/kernellimits.h"
#include "timing/ratebudget.h"
#include "timing/samplepointtarget.h"
#include "timing/timingchecks.h"
#include "timing/timingsummary.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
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
    const BitTimingProperties p = DescribeTiming(0x00053255, {48000000, 500000, 20});
    EXPECT_EQ(p.Quanta, 16U);
    EXPECT_DOUBLE_EQ(p.Tolerance.Value(), 0.0125); // limited by SJW: 4 / (20 x 16)
    EXPECT_DOUBLE_EQ(p.SamplePoint, 10.0 / 16);
    EXPECT_DOUBLE_EQ(*p.QuantumNs, 125);
    EXPECT_DOUBLE_EQ(*p.BitRate, 500000);
    EXPECT_EQ(*p.BitRateError, 0);
    EXPECT_DOUBLE_EQ(*p.PropSegmentNs, 375);
    EXPECT_EQ(*p.MaxDistM, 19); // 2 x (19 x 5.5 + 80) = 369 ns fits, 20 m needs 380
    // Exact from the integers; the calculation's own double differs in the last bit.
    EXPECT_EQ(*p.RoundTripNs, 380.0);
    EXPECT_NEAR(*p.RoundTripNs, BusRoundTripSeconds(20) * 1e9, 1e-9);
}

TEST(BitTimingProperties, RateErrorIsExactFromTheIntegers) {
    // 47923200 Hz at 21 quanta of 5 cycles: 456411.43 bit/s, (47923200 - 500000 x 105) / (500000 x 105).
    const BitTimingProperties p = DescribeTiming(0x00043377, {47923200, 500000, 20});
    EXPECT_EQ(*p.BitRateError, (47923200.0 - 52500000.0) / 52500000.0);
    EXPECT_NEAR(*p.BitRate, 456411.43, 0.01);
}

TEST(BitTimingProperties, UnknownBusLeavesItsPropertiesEmpty) {
    const BitTimingProperties noClock = DescribeTiming(0x00053255, {});
    EXPECT_FALSE(noClock.QuantumNs || noClock.BitRate || noClock.BitRateError || noClock.RoundTripNs ||
                 noClock.MaxDistM);
    const BitTimingProperties clockOnly = DescribeTiming(0x00053255, {48000000, std::nullopt, std::nullopt});
    EXPECT_FALSE(clockOnly.OscillatorBudgetPpm);
    EXPECT_TRUE(clockOnly.QuantumNs && clockOnly.MaxDistM);
    EXPECT_FALSE(clockOnly.BitRateError || clockOnly.RoundTripNs);
}

TEST(BitTimingProperties, LongestBusAgreesWithThePropagationComparison) {
    for (const std::uint32_t nodeDelay : {0U, 80U, 123U})
        for (const std::uint32_t cableTenths : {50U, 55U, 67U})
            for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 100000000U})
                for (unsigned prop = 0; prop <= 7; ++prop) {
                    const BusConditions bus{mck, 500000, std::nullopt, nodeDelay, cableTenths};
                    const BitTimingProperties p = DescribeTiming(Word(5, prop, 3, 3, 1), bus);
                    const std::int64_t longest = *p.MaxDistM;
                    const auto covers = [&](std::int64_t length) {
                        return *p.PropSegmentNs >= RoundTripNs(static_cast<std::uint16_t>(length), bus);
                    };
                    if (longest >= 0) {
                        EXPECT_TRUE(covers(longest));
                    }
                    if (longest + 1 <= 65535) {
                        EXPECT_FALSE(covers(longest + 1));
                    }
                }
}

TEST(BitTimingProperties, ToleranceLimitedByThePhaseBuffers) {
    // PS1 = PS2 = 2 and SJW = 2 quanta in 8: 2 / (2 x (104 - 2)) beats 2 / 160.
    EXPECT_DOUBLE_EQ(StandardToleranceOfBit(BitOfFields({1, 2, 1, 1, 1, false}), 0).Value(), 2.0 / 204);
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
const BusConditions At48MHz500k20m{48000000, 500000, 20};

INSTANTIATE_TEST_SUITE_P(
    BothSidesOfEachBoundary, Checks,
    testing::Values(
        RuleCase{"EightQuantaAreEnough", Word(1, 1, 2, 1, 0), NoBus, ""},
        RuleCase{"SevenQuantaAreTooFew", Word(1, 1, 1, 1, 0), NoBus, "quanta,sample-point"},
        RuleCase{"FiveQuantaWord", 0x00010001, NoBus, "quanta,phase2-max,sample-point"},
        RuleCase{"BrpOne", Word(1, 1, 2, 1, 0), NoBus, ""},
        RuleCase{"BrpZero", Word(0, 1, 2, 1, 0), NoBus, "brp"},
        RuleCase{"Phase2One", Word(1, 2, 2, 1, 0), NoBus, ""},
        RuleCase{"Phase2Zero", Word(1, 2, 3, 0, 0), NoBus, "phase2"},
        RuleCase{"SmpIsNoReservedBit", Word(1, 1, 2, 1, 0) | 0x01000000U, NoBus, ""},
        RuleCase{"SmpWithBrpZeroIsIgnored", Word(0, 1, 2, 1, 0) | 0x01000000U, NoBus, "brp,smp"},
        RuleCase{"Phase2AsLongAsPhase1", Word(1, 4, 2, 2, 0), NoBus, ""},
        RuleCase{"Phase2OneQuantumLongerThanPhase1", Word(1, 7, 2, 3, 0), NoBus, "phase2-max"},
        RuleCase{"ReservedBitThree", Word(1, 1, 2, 1, 0) | 0x00000008U, NoBus, "reserved"},
        RuleCase{"ReservedTopBit", 0x80003250U, NoBus, "brp,phase2,reserved,sjw,sample-point"},
        RuleCase{"SjwUpToPhase2", Word(1, 1, 2, 1, 1), NoBus, ""},
        RuleCase{"SjwAbovePhase1", 0x00013301, NoBus, "sjw,phase2-max"},
        RuleCase{"SjwAbovePhase2", Word(1, 1, 3, 1, 2), NoBus, "sjw"},
        RuleCase{"DefaultAutomaticResultBreaksTheDatasheet", 0x000B2112, At48MHz500k20m,
                 "sjw,phase2-max,sample-point"},
        RuleCase{"PropFiveNanosecondsShort", 0x00053255, At48MHz500k20m, "prop,sample-point"},
        RuleCase{"PropCoversNineteenMetres", 0x00053255, {48000000, 500000, 19}, "sample-point"},
        RuleCase{"PropCoversTwentyMetresOfFasterCable",
                 0x00053255,
                 {48000000, 500000, 20, 80, 50},
                 "sample-point"},
        RuleCase{
            "PropShortForASlowerTransceiver", 0x00053255, {48000000, 500000, 10, 150}, "prop,sample-point"},
        RuleCase{"NoPropCheckWithoutLength", 0x00053255, {48000000, 500000, std::nullopt}, "sample-point"},
        RuleCase{"SamplePointAtSeventyFive", Word(1, 3, 3, 2, 2), NoBus, ""},
        RuleCase{"SamplePointBelowSeventyFive", Word(1, 3, 2, 2, 2), NoBus, "sample-point"},
        RuleCase{"SamplePointAtNinety", Word(1, 3, 3, 0, 0), NoBus, "phase2"},
        RuleCase{"SamplePointAboveNinety", Word(1, 4, 3, 0, 0), NoBus, "phase2,sample-point"},
        RuleCase{"TwentyOneQuantaNineAndAHalfPercentOff",
                 0x00043377,
                 {47923200, 500000, 20},
                 "rate,sample-point"}),
    CaseName());

// The rate rules compare exactly, from the integers. Word(1, 3, 3, 2, 2) is 12 quanta of 2 cycles
// with a tolerance of exactly 1/102 beside nodes of 400 ns loop delay (side by side, their round
// trip leaves the standard's conditions the tighter); at 102000 bit/s a bit is nominally 2448000 /
// 102000 s, so each clock below puts the rate error right at a boundary: 2472000 Hz is +1/102,
// 2400000 Hz -2/102.
struct RateCase {
    const char* Name;
    std::uint32_t Mck;
    std::optional<std::uint32_t> OscillatorPpm;
    const char* Expected;
};

class RateChecks : public testing::TestWithParam<RateCase> {};

TEST_P(RateChecks, CompareTheErrorAndTheOscillatorWithTheTolerance) {
    const BusConditions bus{GetParam().Mck,          102000, std::nullopt, 400, DefaultCableDelayTenthsNsPerM,
                            GetParam().OscillatorPpm};
    EXPECT_EQ(Ids(CheckTiming(DescribeTiming(Word(1, 3, 3, 2, 2), bus))), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RateChecks,
    testing::Values(RateCase{"Exact", 2448000, std::nullopt, ""},
                    RateCase{"AtTheTolerance", 2472000, std::nullopt, "peer-tolerance"},
                    RateCase{"JustAboveTheTolerance", 2472001, std::nullopt, "rate-margin,peer-tolerance"},
                    RateCase{"AtTwiceTheTolerance", 2400000, std::nullopt, "rate-margin,peer-tolerance"},
                    RateCase{"JustAboveTwiceTheTolerance", 2399999, std::nullopt, "rate"},
                    // 9803 ppm is just within 1/102, 9804 just beyond.
                    RateCase{"ExactWithTheOscillatorAtTheEdge", 2448000, 9803, ""},
                    RateCase{"ExactWithTheOscillatorJustBeyond", 2448000, 9804, "oscillator"},
                    // +0.5 % leaves 4803.9 ppm.
                    RateCase{"HalfAPercentOffWithTheRestForTheOscillator", 2460240, 4803, "peer-tolerance"},
                    RateCase{"HalfAPercentOffWithOnePpmTooMany", 2460240, 4804, "oscillator,peer-tolerance"},
                    RateCase{"OscillatorTakesThePlaceOfTheMargin", 2472001, 0, "oscillator,peer-tolerance"},
                    RateCase{"RateIsStrongerThanTheOscillator", 2399999, 0, "rate"},
                    // Half the tolerance, 1/204, is 12000 Hz off: at it a peer keeps its half,
                    // beyond it the note says what a peer needs.
                    RateCase{"AtHalfTheTolerance", 2460000, std::nullopt, ""},
                    RateCase{"JustBeyondHalfTheTolerance", 2460001, std::nullopt, "peer-tolerance"}),
    CaseName());

// Every rule on every controller: the same bit, as an AT91 word whose PROPAG field is 0 (a PROP
// of 1 quantum) and as an M_CAN NBTP with the same TSEG1 at the same clock, is judged alike by
// every rule both have, on buses long and short, with and without an oscillator.
TEST(EveryController, ABitSplitWithTheLeastPropJudgesAsTheSameBitInOneTseg1) {
    const auto common = [](const Findings& findings) {
        std::vector<Rule> rules;
        for (const Rule rule : findings)
            // The AT91 register's own, and prop, which needs a propagation segment of its own.
            if (rule != Rule::Phase2Max && rule != Rule::Phase2Over && rule != Rule::Brp &&
                rule != Rule::SmpIgnored && rule != Rule::Prop)
                rules.push_back(rule);
        return rules;
    };
    std::size_t judged = 0;
    for (std::uint32_t word = 0; word < 0x00800000U; word += 0x00010777) {
        const CanBrFields f = UnpackCanBr(word & ~PropField.Mask());
        if (f.Brp == 0)
            continue; // the AT91 takes no quantum of one cycle
        const std::uint32_t at91 = PackCanBr(f);
        const BitRecord bit = BitOfCanBr(at91, 48000000);
        const std::uint32_t nbtp = MCanDescriptor.Sjw.Bits.Put(bit.Sjw - 1) |
                                   MCanDescriptor.Prescaler.Bits.Put(bit.CyclesPerQuantum - 1) |
                                   MCanDescriptor.Tseg1->Bits.Put(bit.Tseg1 - 1) |
                                   MCanDescriptor.Tseg2.Bits.Put(bit.Phase2 - 1);
        const std::uint32_t words[] = {nbtp};
        for (const BusConditions& bus :
             {BusConditions{.Mck = 48000000, .BitRate = 500000, .Dist = 0},
              BusConditions{.Mck = 48000000, .BitRate = 250000, .Dist = 120, .OscillatorPpm = 1000},
              BusConditions{.Mck = 48000000, .BitRate = 1000000, .Dist = 30, .OscillatorPpm = 0}}) {
            const BitTimingProperties asAt91 = DescribeTiming(at91, bus);
            const BitTimingProperties asMCan =
                DescribeBit(BitOfRegister(MCanDescriptor, words, 48000000), bus);
            ASSERT_EQ(asMCan.Bit.Tseg1, asAt91.Bit.Tseg1);
            EXPECT_EQ(asMCan.Phase1Quanta, asAt91.Phase1Quanta) << std::hex << at91;
            EXPECT_TRUE(!Less(asMCan.Tolerance, asAt91.Tolerance) &&
                        !Less(asAt91.Tolerance, asMCan.Tolerance))
                << std::hex << at91;
            EXPECT_EQ(asMCan.EffectivePhase1Quanta, asAt91.EffectivePhase1Quanta) << std::hex << at91;
            EXPECT_EQ(common(CheckTiming(asMCan)), common(CheckTiming(asAt91))) << std::hex << at91;
            ++judged;
        }
    }
    EXPECT_GT(judged, 100U);
}

// The bus file's example of the review: an SJA1000 and an M_CAN whose SJW is longer than phase
// segment 2 break sjw as the AT91 word does, each in its register's names.
TEST(EveryController, SjwBeyondPhaseSegment2IsAnErrorOnEveryController) {
    const BusConditions bus{.BitRate = 500000, .Dist = 20};
    const std::uint32_t sja1000[] = {0xC0, 0x1C}; // SJW 4, TSEG1 13, TSEG2 2: 16 quanta of 125 ns
    const BitTimingProperties sja = DescribeBit(BitOfRegister(Sja1000Descriptor, sja1000, 16000000), bus);
    ASSERT_TRUE(CheckTiming(sja).Has(Rule::Sjw));
    EXPECT_EQ(
        FindingSentence(Rule::Sjw, sja),
        "BTR0 SJW is 4 quanta, more than min(4, PS1 12, PS2 2) = 2 quanta (ISO 11898-1: SJW <= min(PS1, "
        "PS2), PS1 being BTR1 TSEG1 less the 1 quantum the propagation segment takes at least; SJA1000 "
        "datasheet, BTR0: up to 4 quanta).");
    // NSJW 10 quanta, NBRP 4, NTSEG1 13, NTSEG2 2 at 40 MHz: 16 quanta of 125 ns.
    const std::uint32_t mcan[] = {(9U << 25) | (4U << 16) | (12U << 8) | 1U};
    const BitTimingProperties m = DescribeBit(BitOfRegister(MCanDescriptor, mcan, 40000000), bus);
    ASSERT_TRUE(CheckTiming(m).Has(Rule::Sjw));
    EXPECT_NE(FindingSentence(Rule::Sjw, m).find("NBTP NSJW is 10 quanta, more than min(128, PS1 12, PS2 2)"),
              std::string::npos)
        << FindingSentence(Rule::Sjw, m);
    // The AT91's own rules stay its own.
    EXPECT_FALSE(CheckTiming(m).Has(Rule::Phase2Max));
}

// The summary the details window and the page show, read from the bit's properties: 0x000B2112 at
// 47923200 Hz is 8 quanta of 250.4 ns, PROPAG 2, PHASE1 2, PHASE2 3.
TEST(SummaryLines, TheNumbersInTheReadersSeparator) {
    EXPECT_EQ(SummaryHeading(16, SummaryOrigin::Slider), "16 quanta, from the slider");
    EXPECT_EQ(
        SummaryLines(Judge(0x000B2112, {47923200, 500000, 20}), U','),
        (std::vector<std::string>{
            "Sample point: 62,5 %", "Bit rate: 499200,0 bit/s, -0,16 % against 500000 bit/s",
            "Tolerance: ± 0,99 % per node; the bit-rate error leaves ± 0,83 %, 8300 ppm, for the oscillator",
            "Propagation segment: 500,8 ns against a 380,0 ns round trip on 20 m (80 ns loop delay per "
            "node, 5,5 ns/m)",
            "Longest bus covered: 30 m at 80 ns loop delay per node, 5,5 ns/m",
            // The rate rules hold to 53 m; at 255 ns per node, to 21 m.
            "Bus: works up to 53 m at the delays used; 21 m at 255 ns per node (ISO 11898-2's longest), "
            "with an exact oscillator"}));
    // 40 m: a 600 ns round trip, 3 quanta, one of PHASE1's two; the budget is the bus's.
    EXPECT_EQ(SummaryLines(Judge(0x000B2112, {47923200, 500000, 40}), U'.')[2],
              "Tolerance: ± 0.99 % per node, ± 0.50 % on this bus; the bit-rate error leaves ± 0.34 %, 3350 "
              "ppm, for the oscillator");
    // No clock: the sample point and the tolerance.
    EXPECT_EQ(SummaryLines(Judge(0x000B2112, {.BitRate = 500000}), U'.').size(), 2U);
}

// CiA DS 102's lengths: a note from the first metre beyond the rate's row, between two listed
// rates the faster one's row; beyond the table, which ends at classical CAN's 1 Mbit/s, the error
// rate-max in its place, at any length.
struct LengthCase {
    const char* Name;
    std::uint32_t BitRate;
    std::uint16_t Dist;
    std::optional<std::uint32_t> RowBitRate; // the row that holds; empty: beyond the table
    bool Noted;
};

class LengthNotes : public testing::TestWithParam<LengthCase> {};

TEST_P(LengthNotes, FollowCiaDs102sTable) {
    const LengthCase& c = GetParam();
    const std::optional<CiaLength> row = CiaLengthFor(c.BitRate);
    EXPECT_EQ(row ? std::optional(row->BitRate) : std::nullopt, c.RowBitRate);
    const BitTimingProperties t =
        DescribeTiming(0x00051741, {.Mck = 48000000, .BitRate = c.BitRate, .Dist = c.Dist});
    EXPECT_EQ(CheckTiming(t).Has(Rule::Length), c.Noted);
    EXPECT_EQ(CheckTiming(t).Has(Rule::RateMax), !c.RowBitRate);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LengthNotes,
                         testing::Values(LengthCase{"AtTheRowsLength", 1000000, 25, 1000000, false},
                                         LengthCase{"OneMetreBeyond", 1000000, 26, 1000000, true},
                                         LengthCase{"BetweenRatesTheFasterRow", 666666, 51, 800000, true},
                                         LengthCase{"BetweenRatesWithin", 666666, 50, 800000, false},
                                         LengthCase{"TheSlowestRow", 10000, 5000, 10000, false},
                                         LengthCase{"BelowTheSlowestRate", 5000, 5001, 10000, true},
                                         LengthCase{"BeyondTheTable", 1000001, 0, std::nullopt, false}),
                         CaseName());

TEST(LengthNotes, SayTheRowTheyCompareWith) {
    EXPECT_EQ(
        FindingSentence(Rule::Length, DescribeTiming(0x00051741, {48000000, 666666, 60})),
        "The bus of 60 m is longer than the 50 m CiA DS 102's bit-timing table gives for 800 kbit/s, the "
        "listed rate at or above 666.666 kbit/s; the timing is judged at the length given (CiA DS 102).");
    EXPECT_EQ(FindingSentence(Rule::RateMax, DescribeTiming(0x00051741, {48000000, 1200000, 5})),
              "The nominal rate of 1200 kbit/s is above classical CAN's 1000 kbit/s (ISO 11898-1); no node "
              "of classical CAN talks at it.");
}

TEST(OscillatorBudget, WhatTheRateErrorLeavesInWholePpm) {
    // Nodes of 400 ns loop delay, whose round trip side by side leaves the standard's conditions
    // the tighter.
    const auto budget = [](std::uint32_t mck) {
        return *DescribeTiming(Word(1, 3, 3, 2, 2), {mck, 102000, std::nullopt, 400}).OscillatorBudgetPpm;
    };
    EXPECT_EQ(budget(2448000), 9803); // 1/102 = 9803.92 ppm, rounded down
    EXPECT_EQ(budget(2460240), 4803); // 0.5 % of it spent
    EXPECT_EQ(budget(2472000), 0);
    EXPECT_EQ(budget(2472001), -1); // beyond: rounded down, below zero too
}

TEST(Findings, SeveritiesAndUsability) {
    const Findings findings = CheckTiming(DescribeTiming(0x000B2112, At48MHz500k20m));
    EXPECT_EQ(findings.Count(Severity::Error), 1U);   // sjw
    EXPECT_EQ(findings.Count(Severity::Warning), 1U); // phase2-max
    EXPECT_EQ(findings.Count(Severity::Note), 1U);
    EXPECT_FALSE(Usable(findings));
    EXPECT_TRUE(Usable(CheckTiming(DescribeTiming(Word(1, 0, 3, 3, 2), NoBus)))); // a note only
    EXPECT_EQ(InfoOf(Rule::RateMargin).Id, "rate-margin");
    EXPECT_EQ(SeverityName(InfoOf(Rule::Rate).Level), "error");
}

RecommendRequest RequestFor(std::uint32_t mck, std::uint32_t bitRate, std::uint16_t dist,
                            std::uint32_t nodeDelay = DefaultNodeDelayNs) {
    return {{mck, bitRate, dist, nodeDelay}, SamplePointTargetPermille(bitRate), std::nullopt};
}

TEST(Recommend, FortyEightMegahertzFiveHundredKilobitTwentyMetres) {
    Candidate best[1];
    ASSERT_EQ(Recommend(RequestFor(48000000, 500000, 20), best), 1U);
    EXPECT_TRUE(best[0].Judged.Checks.Empty()) << Ids(best[0].Judged.Checks);
    EXPECT_EQ(*best[0].Judged.Properties.BitRateError, 0);
    EXPECT_EQ(best[0].Judged.Properties.SamplePoint, 0.875);
}

TEST(Recommend, DefaultSamplePointsFollowTheBitRate) {
    EXPECT_EQ(SamplePointTargetPermille(1000000), 750);
    EXPECT_EQ(SamplePointTargetPermille(800001), 750);
    EXPECT_EQ(SamplePointTargetPermille(800000), 800);
    EXPECT_EQ(SamplePointTargetPermille(500001), 800);
    EXPECT_EQ(SamplePointTargetPermille(500000), 875);
    EXPECT_EQ(SamplePointTargetPermille(83333), 875);
}

TEST(Recommend, NodeDelayLengthensTheRoundTripToCover) {
    // 100 ns per node and 40 m: 2 x (220 + 100) = 640 ns of propagation segment at least.
    Candidate best[1];
    ASSERT_EQ(Recommend(RequestFor(48000000, 500000, 40, 100), best), 1U);
    EXPECT_GE(*best[0].Judged.Properties.PropSegmentNs, 640);
    EXPECT_TRUE(Usable(best[0].Judged.Checks));
}

TEST(Recommend, NothingQualifiesThenTheClosestNamesWhatItBreaks) {
    Candidate best[1];
    const RecommendRequest request = RequestFor(48000000, 10000, 20); // needs 4800 cycles a bit; 3200 at most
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
                    largest = std::max(
                        largest, StandardToleranceOfBit(BitOfFields({1, static_cast<std::uint8_t>(prop),
                                                                     static_cast<std::uint8_t>(phase1),
                                                                     static_cast<std::uint8_t>(phase2),
                                                                     static_cast<std::uint8_t>(sjw), false}),
                                                        0)
                                     .Value());
    EXPECT_LT(largest, 0.02); // the search stops at a 2 % rate error
}

// Every configuration the register holds, checked and ranked the slow way, the best of each timing.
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
    std::vector<Candidate> distinct;
    for (const Candidate& candidate : usable)
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const Candidate& kept) { return SameTiming(kept, candidate); }))
            distinct.push_back(candidate);
    return distinct;
}

// The search's best five against the brute force's, for one clock, rate and length.
void ExpectTheBruteForcesRanking(std::uint32_t mck, std::uint32_t bitRate, std::uint16_t dist) {
    SCOPED_TRACE(testing::Message() << "mck " << mck << " bit rate " << bitRate << " dist " << dist);
    const RecommendRequest request = RequestFor(mck, bitRate, dist);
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

TEST(Recommend, NoConfigurationTheSearchSkippedRanksBetter) {
    for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 60000000U, 99328000U})
        for (const std::uint32_t bitRate :
             {1000000U, 800000U, 500000U, 250000U, 125000U, 83333U, 50000U, 33333U})
            for (const unsigned dist : {0U, 20U, 100U})
                ExpectTheBruteForcesRanking(mck, bitRate, static_cast<std::uint16_t>(dist));
}

// Where the round trip runs into PHASE1: CiA DS 102's long buses, and a bus at the limit of 1 Mbit/s.
TEST(Recommend, WithTheRoundTripInsidePhase1TheSearchAgreesWithTheBruteForce) {
    ExpectTheBruteForcesRanking(48000000, 125000, 500);
    ExpectTheBruteForcesRanking(48000000, 1000000, 40);
    ExpectTheBruteForcesRanking(99328000, 250000, 200);
    ExpectTheBruteForcesRanking(100000000, 800000, 40);
    ExpectTheBruteForcesRanking(48000000, 20000, 2500);
}

TEST(Recommend, EightyThreeKilobitAtFortyEightMegahertzWithinAThousandthOfAPercent) {
    Candidate best[1];
    ASSERT_EQ(Recommend(RequestFor(48000000, 83333, 20), best), 1U);
    EXPECT_LE(std::abs(*best[0].Judged.Properties.BitRateError), 1e-5);
    EXPECT_TRUE(Usable(best[0].Judged.Checks));
}

// The choice an expert signs: what the rate error leaves the oscillators, CiA DS 102's band and
// PHASE1 after the round trip come before the target; the target before the smallest error.
struct ExpertCase {
    const char* Why;
    std::uint32_t Mck, BitRate;
    std::uint16_t Dist;
    std::uint32_t Word;
    double SamplePoint, RateError, ToleranceOnBus;
};

TEST(Recommend, RanksAsAnExpertSigns) {
    const ExpertCase cases[] = {
        {"a long bus at 1 Mbit/s: 75 % would give three of PHASE1's four quanta to the round trip", 48000000,
         1000000, 40, 0x00021741, 0.875, 0, 0.0048544},
        {"within CiA's 25 m, CiA's 75 %", 48000000, 1000000, 20, 0x00023633, 0.75, 0, 0.0098039},
        {"-0.16 % is more than half of 87.5 %'s 0.32 %: PS2 of 3 quanta in 18 leaves the oscillators more",
         47923200, 83333, 20, 0x001F2752, 0.8333333, -0.0015960, 0.0051843},
        {"+0.33 % is more than half of 11 quanta's 0.55 %: 18 quanta with PS2 of 4 leave more", 99328000,
         250000, 5, 0x00153743, 0.7777778, 0.0033131, 0.0086166},
        {"76.2 % would cost -0.79 %, more than half of any tolerance", 100000000, 800000, 5, 0x00043777, 0.68,
         0, 0.008},
    };
    for (const ExpertCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Candidate best[1];
        ASSERT_EQ(Recommend(RequestFor(c.Mck, c.BitRate, c.Dist), best), 1U);
        const BitTimingProperties& p = best[0].Judged.Properties;
        EXPECT_EQ(best[0].Judged.Word, c.Word) << std::hex << best[0].Judged.Word;
        EXPECT_NEAR(p.SamplePoint, c.SamplePoint, 1e-6);
        EXPECT_NEAR(*p.BitRateError, c.RateError, 1e-6);
        EXPECT_NEAR(p.ToleranceOnBus->Value(), c.ToleranceOnBus, 1e-6);
    }
}

TEST(Recommend, KeepsEightySevenAndAHalfPercentAtFortyEightMegahertzOnEveryLengthToAHundredMetres) {
    for (const std::uint32_t bitRate : {125000U, 250000U, 500000U})
        for (unsigned dist = 0; dist <= 100; ++dist) {
            Candidate best[1];
            ASSERT_EQ(Recommend(RequestFor(48000000, bitRate, static_cast<std::uint16_t>(dist)), best), 1U);
            EXPECT_EQ(best[0].Judged.Properties.SamplePoint, 0.875) << bitRate << " bit/s, " << dist << " m";
        }
}

TEST(Recommend, ASamplePointOfOnesOwnDropsTheBandAndPhase1sQuanta) {
    // At 40 m, 75 % leaves one of PHASE1's quanta after the round trip: ranked last among the
    // band's without a target of one's own, first with it.
    RecommendRequest own = RequestFor(48000000, 1000000, 40);
    own.SamplePointPermille = 750;
    own.TargetGiven = true;
    Candidate best[1];
    ASSERT_EQ(Recommend(own, best), 1U);
    EXPECT_EQ(best[0].Judged.Word, 0x00023633U) << std::hex << best[0].Judged.Word;
    RecommendRequest cias = own;
    cias.TargetGiven = false;
    EXPECT_FALSE(Evaluate(0x00023633, cias).Key.Phase1HoldsPhase2);
    ASSERT_EQ(Recommend(cias, best), 1U);
    EXPECT_EQ(best[0].Judged.Word, 0x00021741U) << std::hex << best[0].Judged.Word;
}

// Of the walk's nearest count that splits at all, every configuration judged: the closest is the
// one with the fewest errors, then warnings, then with an oscillator the most room, then the rank.
Candidate ClosestTheSlowWay(const RecommendRequest& request) {
    std::optional<Candidate> closest;
    const auto key = [&](const Candidate& c) {
        const BitTimingProperties& p = c.Judged.Properties;
        const std::int64_t left = request.Bus.OscillatorPpm ? p.OscillatorBudgetOnBusPpm.value_or(0) : 0;
        return std::make_tuple(c.Judged.Checks.Count(Severity::Error),
                               c.Judged.Checks.Count(Severity::Warning), -left);
    };
    // Every count of cycles a bit the register makes, the nearest rate first, the shorter of two as near.
    std::vector<std::uint64_t> counts;
    for (std::uint64_t cycles = 16; cycles <= 25 * 128; ++cycles)
        counts.push_back(cycles);
    const auto distance = [&](std::uint64_t cycles) {
        return RateErrorOf(*request.Bus.Mck, *request.Bus.BitRate, cycles).Distance();
    };
    std::stable_sort(counts.begin(), counts.end(),
                     [&](std::uint64_t a, std::uint64_t b) { return distance(a) * b < distance(b) * a; });
    for (const std::uint64_t cycles : counts) {
        for (unsigned quanta = 8; quanta <= 25; ++quanta) {
            if (cycles % quanta != 0 || cycles / quanta < 2 || cycles / quanta > 128)
                continue;
            const unsigned brp = static_cast<unsigned>(cycles / quanta - 1);
            for (unsigned prop = 1; prop <= 8; ++prop)
                for (unsigned phase1 = 1; phase1 <= 8; ++phase1) {
                    if (1 + prop + phase1 + 2 > quanta || quanta - 1 - prop - phase1 > 8)
                        continue;
                    const unsigned phase2 = quanta - 1 - prop - phase1;
                    const unsigned sjw = std::min({4U, phase1, phase2});
                    const Candidate c =
                        Evaluate(Word(brp, prop - 1, phase1 - 1, phase2 - 1, sjw - 1), request);
                    if (!closest || key(c) < key(*closest) ||
                        (key(c) == key(*closest) && RanksBefore(c, *closest)))
                        closest = c;
                }
        }
        if (closest)
            break;
    }
    return *closest;
}

TEST(Recommend, TheClosestIsTheOneTheSlowWayFinds) {
    struct Case {
        std::uint32_t Mck, BitRate;
        std::uint16_t Dist;
        std::optional<std::uint32_t> OscillatorPpm;
    };
    // The last three: the nearest count's configurations differ in what they break, and not only
    // in the rate rules.
    const Case cases[] = {{48000000, 10000, 20, std::nullopt},
                          {48000000, 980000, 20, std::nullopt},
                          {48000000, 515000, 20, 1000},
                          {16000000, 700000, 100, 3000},
                          {8000000, 181000, 300, std::nullopt},
                          {8000000, 195000, 20, 1000},
                          {8000000, 300000, 0, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mck << " Hz, " << c.BitRate << " bit/s, " << c.Dist << " m");
        RecommendRequest request = RequestFor(c.Mck, c.BitRate, c.Dist);
        request.Bus.OscillatorPpm = c.OscillatorPpm;
        Candidate best[1];
        ASSERT_EQ(Recommend(request, best), 0U);
        EXPECT_EQ(ClosestCandidate(request).Judged.Word, ClosestTheSlowWay(request).Judged.Word);
    }
}

TEST(Recommend, TheBestFewAreDistinctTimings) {
    Candidate best[5];
    ASSERT_EQ(Recommend(RequestFor(48000000, 500000, 20), best), 5U);
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = i + 1; j < 5; ++j)
            EXPECT_FALSE(SameTiming(best[i], best[j])) << i << " and " << j;
}

TEST(Recommend, AQuantaCountKeepsTheSearchToIt) {
    // The window's split cannot place 25 quanta at 100 MHz and 200 kbit/s; the register can.
    RecommendRequest request = RequestFor(100000000, 200000, 20);
    request.Quanta = 25;
    Candidate best[3];
    const std::size_t found = Recommend(request, best);
    ASSERT_GE(found, 1U);
    for (std::size_t i = 0; i < found; ++i)
        EXPECT_EQ(best[i].Judged.Properties.Quanta, 25U);
    EXPECT_EQ(best[0].Judged.Word, 0x00133777U);
}

TEST(Recommend, NothingQualifiesNamesTheRoundTripThatBlocks) {
    // 2 x (100 x 5.5 + 80) = 1260 ns, longer than the whole bit of 1000 ns.
    const RecommendRequest request = RequestFor(48000000, 1000000, 100);
    Candidate best[1];
    ASSERT_EQ(Recommend(request, best), 0U);
    const std::string why = WhyNothingQualifies(request, ClosestCandidate(request));
    EXPECT_EQ(why.rfind("At 100 m, 1000 kbit/s has a round trip of 1260.0 ns", 0), 0U) << why;
    EXPECT_NE(why.find("the longest this clock allows"), std::string::npos) << why;
    const RecommendRequest slow = RequestFor(48000000, 10000, 20);
    const std::string slowWhy = WhyNothingQualifies(slow, ClosestCandidate(slow));
    EXPECT_NE(slowWhy.find("the closest breaks rate"), std::string::npos) << slowWhy;
}

RegisterRequest RegisterRequestFor(const ControllerDescriptor& controller, std::uint32_t clockHz,
                                   std::uint32_t bitRate, std::uint16_t dist) {
    return {&controller, clockHz, {std::nullopt, bitRate, dist}, SamplePointTargetPermille(bitRate)};
}

// Each controller's register chosen under recommend's keys, within its own fields' limits.
TEST(RecommendRegister, ChoosesEachControllersRegisterAsAnExpertSigns) {
    struct Case {
        const ControllerDescriptor& Controller;
        std::uint32_t ClockHz, BitRate;
        std::uint16_t Dist;
        std::array<std::uint32_t, 2> Words;
        unsigned Quanta, Sjw;
        double SamplePoint;
    };
    const Case cases[] = {
        // 16 quanta of 125 ns, SJW 2: BTR0 0x40, BTR1 0x1C.
        {Sja1000Descriptor, 16000000, 500000, 20, {0x40, 0x1C}, 16, 2, 0.875},
        {BxCanDescriptor, 36000000, 500000, 20, {0x011E0003, 0}, 18, 2, 0.8888889},
        // 80 quanta of 25 ns, SJW 10, TSEG1 69, TSEG2 10: the SJW key takes it over the 16 and 40
        // quanta that give the same tolerance.
        {MCanDescriptor, 40000000, 500000, 20, {0x12004409, 0}, 80, 10, 0.875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Controller.Title);
        const std::vector<RegisterChoice> best =
            RecommendRegister(RegisterRequestFor(c.Controller, c.ClockHz, c.BitRate, c.Dist), 1);
        ASSERT_EQ(best.size(), 1U);
        EXPECT_EQ(best[0].Words, c.Words) << std::hex << best[0].Words[0] << " " << best[0].Words[1];
        EXPECT_EQ(best[0].Properties.Quanta, c.Quanta);
        EXPECT_EQ(best[0].Properties.Bit.Sjw, c.Sjw);
        EXPECT_NEAR(best[0].Properties.SamplePoint, c.SamplePoint, 1e-6);
        EXPECT_TRUE(Usable(best[0].Checks));
        // The words read back as the bit they were chosen for.
        const BitRecord read = BitOfRegister(c.Controller, best[0].Words, c.ClockHz);
        EXPECT_EQ(read.Tseg1, best[0].Properties.Bit.Tseg1);
        EXPECT_EQ(read.Phase2, best[0].Properties.Bit.Phase2);
        EXPECT_EQ(read.Sjw, best[0].Properties.Bit.Sjw);
        EXPECT_EQ(read.CyclesPerQuantum, best[0].Properties.Bit.CyclesPerQuantum);
    }
}

// The AT91 through its descriptor: the same choices as its own search makes.
TEST(RecommendRegister, AgreesWithTheAt91sOwnSearch) {
    for (const std::uint32_t mck : {8000000U, 47923200U, 48000000U, 99328000U})
        for (const std::uint32_t bitRate : {1000000U, 500000U, 125000U, 83333U})
            for (const unsigned dist : {0U, 40U}) {
                SCOPED_TRACE(testing::Message() << mck << " Hz, " << bitRate << " bit/s, " << dist << " m");
                Candidate own[3];
                const std::size_t found =
                    Recommend(RequestFor(mck, bitRate, static_cast<std::uint16_t>(dist)), own);
                const std::vector<RegisterChoice> generic = RecommendRegister(
                    RegisterRequestFor(At91Descriptor, mck, bitRate, static_cast<std::uint16_t>(dist)), 3);
                ASSERT_EQ(generic.size(), found);
                for (std::size_t i = 0; i < found; ++i)
                    EXPECT_EQ(generic[i].Words[0], own[i].Judged.Word) << "rank " << i + 1;
            }
}

TEST(RecommendRegister, KeepsToEachControllersLimits) {
    // The SJA1000's prescaler counts even cycles only; at 16 MHz 1 Mbit/s needs 16 cycles a bit.
    for (const RegisterChoice& choice :
         RecommendRegister(RegisterRequestFor(Sja1000Descriptor, 16000000, 1000000, 10), 5)) {
        EXPECT_EQ(choice.Properties.Bit.CyclesPerQuantum % 2, 0U);
        EXPECT_LE(choice.Properties.Bit.Tseg1, 16U);
        EXPECT_LE(choice.Properties.Bit.Phase2, 8U);
    }
    // Each prescaler's own reach: the bxCAN's 1024 cycles a quantum make 10 kbit/s of 36 MHz (3600
    // cycles a bit); the SJA1000's 128 make no 1 kbit/s of 16 MHz (16000 cycles, 128 x 25 at most).
    EXPECT_FALSE(RecommendRegister(RegisterRequestFor(BxCanDescriptor, 36000000, 10000, 20), 1).empty());
    EXPECT_TRUE(RecommendRegister(RegisterRequestFor(Sja1000Descriptor, 16000000, 1000, 20), 1).empty());
}

// The longest bus is exact: on it no rule that depends on the length breaks, one metre more one does.
TEST(WorksUpToM, EndsWhereARuleThatDependsOnTheLengthBreaks) {
    const auto lengthRuleBreaks = [](std::uint32_t word, BusConditions bus, std::uint32_t length) {
        bus.Dist = static_cast<std::uint16_t>(length);
        const Findings findings = CheckTiming(DescribeTiming(word, bus));
        return findings.Has(Rule::RoundTrip) || findings.Has(Rule::Rate) || findings.Has(Rule::RateMargin) ||
               findings.Has(Rule::Oscillator);
    };
    const std::vector<std::pair<std::uint32_t, BusConditions>> cases = {
        {0x00053255, {.Mck = 48000000, .BitRate = 500000}}, // PROPAG short already at 20 m
        {0x00171741, {.Mck = 48000000, .BitRate = 125000}}, // 125 kbit/s far past PROPAG's 349 m
        {0x00171741, {.Mck = 48000000, .BitRate = 125250}}, // the rate error leaves less to the bus
        {0x00053444,
         {.Mck = 48000000, .BitRate = 500000, .OscillatorPpm = 12000}}, // the oscillator takes most
        {0x00031431, {.Mck = 48000000, .BitRate = 1000000, .NodeDelayNs = 150, .CableDelayTenthsNsPerM = 50}},
        {0x00772772, {.Mck = 48000000, .BitRate = 20000}},
    };
    for (const auto& [word, bus] : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << word << std::dec << " at " << *bus.BitRate << " bit/s");
        const std::optional<std::uint16_t> longest = WorksUpToM(BitOfCanBr(word, bus.Mck), bus);
        ASSERT_TRUE(longest.has_value());
        EXPECT_FALSE(lengthRuleBreaks(word, bus, *longest));
        if (*longest < 65535) {
            EXPECT_TRUE(lengthRuleBreaks(word, bus, *longest + 1U));
        }
    }
    // Broken at 0 m: no bus at all; without a clock, no answer.
    EXPECT_EQ(WorksUpToM(BitOfCanBr(0x00043377, 47923200), {.Mck = 47923200, .BitRate = 500000}),
              std::nullopt);
    EXPECT_EQ(WorksUpToM(BitOfCanBr(0x00053255, std::nullopt), {.BitRate = 500000}), std::nullopt);
}

} // namespace

namespace {

// What each driver writes into its controller's register from the line's values, as Linux 6.1's
// do_set_bittiming of at91_can.c, sja1000.c and m_can.c does; brp is the kernel's own, from tq.
RegisterWords WhatTheDriverPrograms(Controller controller, std::uint32_t brp, unsigned prop, unsigned phase1,
                                    unsigned phase2, unsigned sjw) {
    switch (controller) {
    case Controller::At91:
        return {((brp - 1) << 16) | ((sjw - 1) << 12) | ((prop - 1) << 8) | ((phase1 - 1) << 4) |
                    (phase2 - 1),
                0};
    case Controller::Sja1000:
        return {((brp - 1) & 0x3f) | (((sjw - 1) & 0x3) << 6),
                ((prop + phase1 - 1) & 0xf) | (((phase2 - 1) & 0x7) << 4)};
    case Controller::MCan:
        return {((brp - 1) << 16) | ((sjw - 1) << 25) | ((prop + phase1 - 1) << 8) | (phase2 - 1), 0};
    default:
        return {};
    }
}

} // namespace

// Every prescaler each driver takes, at a few clocks, with short, middling and long segments: the
// line's tq, segments and sjw make the driver program the very register the line is for, and no
// limit of the driver or of kernels from 6.3 on refuses a register within them.
TEST(KernelLines, WhatTheDriverProgramsFromALineIsTheRegisterItIsFor) {
    for (const KernelBitTimingLimits* driver : {&At91CanDriver, &Sja1000Driver, &MCanDriver}) {
        const ControllerDescriptor& controller = *DescriptorOf(driver->Kind);
        for (const std::uint32_t clock : {8000000U, 16000000U, 24000000U, 47923200U, 80000000U, 99328000U})
            for (std::uint32_t brp = driver->BrpMin; brp <= driver->BrpMax; ++brp)
                for (const unsigned share : {0U, 1U, 2U}) {
                    // TSEG1 and TSEG2 from the least both take to the most, SJW within both.
                    const unsigned tseg2 = std::max(ShortestTseg2(controller), driver->Tseg2Min) +
                                           share *
                                               (std::min(controller.Tseg2.Limit.Max, driver->Tseg2Max) -
                                                std::max(ShortestTseg2(controller), driver->Tseg2Min)) /
                                               2;
                    const unsigned tseg1 =
                        std::max({ShortestTseg1(controller), driver->Tseg1Min, tseg2 + 1}) +
                        share *
                            (std::min(LongestTseg1(controller), driver->Tseg1Max) -
                             std::max({ShortestTseg1(controller), driver->Tseg1Min, tseg2 + 1})) /
                            2;
                    const unsigned prop =
                        controller.Prop ? std::min(controller.Prop->Limit.Max, tseg1 / 2) : 0;
                    const unsigned sjw = std::min({controller.Sjw.Limit.Max, driver->SjwMax, tseg2,
                                                   controller.Prop ? tseg1 - prop : tseg1 - 1});
                    const RegisterWords words =
                        Encode(controller, {brp * driver->ClockDivider, tseg1, tseg2, sjw}, prop);
                    SCOPED_TRACE(testing::Message() << driver->Name << " at " << clock << " Hz, brp " << brp
                                                    << ", words " << std::hex << words[0] << " " << words[1]);
                    const BitTimingProperties bit =
                        DescribeBit(BitOfRegister(controller, words, clock), {.BitRate = 500000});
                    const KernelTiming line = KernelTimingOf(*driver, bit);
                    ASSERT_TRUE(line.QuantumNs);
                    EXPECT_TRUE(KernelLimitFindings(*driver, line).empty());
                    const auto kernelBrp =
                        static_cast<std::uint32_t>(KernelPrescaler(line.ClockHz, *line.QuantumNs));
                    EXPECT_EQ(WhatTheDriverPrograms(driver->Kind, kernelBrp, line.Prop, line.Phase1,
                                                    line.Phase2, line.Sjw),
                              words);
                }
    }
}

// A controller with one TSEG1 field is written as prop-seg 1 and the rest of TSEG1; what a driver
// or a kernel from 6.3 on refuses is named with the driver's limit.
TEST(KernelLines, AOneFieldTseg1IsSplitAsTheSjwRuleReadsIt) {
    const RegisterWords btr{0x03, 0x1C}; // SJW 1, BRP 3; TSEG1 13, TSEG2 2
    const KernelTiming line =
        KernelTimingOf(Sja1000Driver, DescribeBit(BitOfRegister(Sja1000Descriptor, btr, 16000000), {}));
    EXPECT_EQ(line.ClockHz, 8000000U);
    EXPECT_EQ(line.Brp, 4U);
    EXPECT_EQ(line.QuantumNs, 500U);
    EXPECT_EQ(std::tie(line.Prop, line.Phase1, line.Phase2, line.Sjw), std::make_tuple(1U, 12U, 2U, 1U));
    // NTSEG2 0, one quantum, which the m_can driver's tseg2_min of 2 refuses.
    const RegisterWords nbtp{0x02040C00, 0};
    const std::vector<std::string> refused = KernelLimitFindings(
        MCanDriver,
        KernelTimingOf(MCanDriver, DescribeBit(BitOfRegister(MCanDescriptor, nbtp, 40000000), {})));
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.front(), "tseg2 of 1 is outside the m_can driver's 2..128: the kernel refuses it.");
}
