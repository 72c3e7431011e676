/*
 * Pins the exact text in which results are shown: the eight report lines, the error percentage,
 * the general fixed-point numbers under them, the failure lines and the choice of decimal
 * separator. One case runs a real calculation through to its report; the others feed hand-made
 * values straight to the formatting functions, so that rounding and sign are tested apart from the
 * arithmetic.
 */
#include "text/decimalseparator.h"
#include "text/fixedtext.h"
#include "text/report.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

// Brp 11 divides the clock by 12, and 47923200 / (12 x 8 quanta) is 499200 bit/s, about 0.16 %
// below the wanted 500 kbit/s.
TEST(ReportLines, WorkedExample) {
    const CanBitInput input{20, 500, 47923200};
    CanBitTiming timing{};
    // An assertion that ends the test, since the lines below mean nothing if the calculation
    // failed.
    ASSERT_EQ(CalcManual(&input, &timing, 8), nullptr);
    const ResultReport expected = {"Brp: 11", "Prop: 1",         "Phase1: 1", "Phase2: 2",
                                   "Sjw: 2",  "Error, %: -0.16", "Quants: 8", "CAN_BR: 0x000B2112"};
    EXPECT_EQ(ReportLines(timing, U'.'), expected);
    EXPECT_EQ(ReportLines(timing, U',')[5], "Error, %: -0,16");
}

TEST(ReportLines, FieldsAsPlainDecimalAndWordWithLeadingZeros) {
    CanBitTiming timing{};
    timing.Brp = 127;
    timing.Prop = 0;
    timing.Phase1 = 7;
    timing.Phase2 = 7;
    timing.Sjw = 3;
    // Deliberately not the word these fields would make (Brp 127 would put 7F in it): the last
    // line must print CanBr as given, not rebuild it.
    timing.CanBr = 0x00031611;
    timing.Error = 0;
    timing.Quants = 25;
    const ResultReport lines = ReportLines(timing, U'.');
    EXPECT_EQ(lines[0], "Brp: 127");
    EXPECT_EQ(lines[1], "Prop: 0");
    EXPECT_EQ(lines[5], "Error, %: 0.00");
    EXPECT_EQ(lines[6], "Quants: 25");
    EXPECT_EQ(lines[7], "CAN_BR: 0x00031611");
    timing.CanBr = 0xABCDEF01;
    EXPECT_EQ(ReportLines(timing, U'.')[7], "CAN_BR: 0xABCDEF01");
}

// Error is a fraction, not a percentage: 1.0 is expected as "100.00".
struct PercentCase {
    const char* Name;
    float Error;
    const char* Expected;
};

class ErrorPercent : public testing::TestWithParam<PercentCase> {};

// Rounding in two steps would show in JustBelowHalf: 3.1249998 taken first to 3.125 would then
// become 3.13 instead of 3.12.
TEST_P(ErrorPercent, RoundsOnceHalvesAwayFromZero) {
    EXPECT_EQ(ErrorPercentText(GetParam().Error, U'.'), GetParam().Expected);
}

// Half-to-even rounding would turn 3.125 into 3.12, so the ExactHalf cases tell the two rules
// apart; 9.375 gives 9.38 under both. The sign goes by the rounded value: -0.004 % shows as 0.00,
// -0.00501 % as -0.01.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorPercent,
                         testing::Values(PercentCase{"Exact", 0.0F, "0.00"},
                                         PercentCase{"NegativeZero", -0.0F, "0.00"},
                                         // 1/32 is an exact binary half in hundredths of a percent: 3.125 %.
                                         PercentCase{"ExactHalfUp", 1.0F / 32, "3.13"},
                                         PercentCase{"ExactHalfDown", -1.0F / 32, "-3.13"},
                                         PercentCase{"OddMultipleOfHalf", 3.0F / 32, "9.38"},
                                         PercentCase{"JustBelowHalf", 0.031249998F, "3.12"},
                                         PercentCase{"WorkedExample", -0.0016025912F, "-0.16"},
                                         PercentCase{"NegativeRoundsToZeroWithoutSign", -0.00004F, "0.00"},
                                         PercentCase{"SmallestShownNegative", -0.0000501F, "-0.01"},
                                         PercentCase{"LargestMagnitude", -1.0F / 3, "-33.33"},
                                         PercentCase{"Twenty", 0.2F, "20.00"},
                                         PercentCase{"FullError", 1.0F, "100.00"}),
                         CaseName());

TEST(ErrorPercentText, UsesTheGivenSeparatorAsUtf8) {
    EXPECT_EQ(ErrorPercentText(-1.0F / 32, U','), "-3,13");
    EXPECT_EQ(ErrorPercentText(-1.0F / 32, U'\u066B'), "-3\u066B13");
}

// 62.5 and 6.25 are exact in binary, so they are true halves, while 1.005 is not and must still
// come back as written at three places.
TEST(FixedText, RoundsHalvesAwayFromZeroAtAnyPlace) {
    EXPECT_EQ(FixedText(62.5, 0), "63");
    EXPECT_EQ(FixedText(-62.5, 0), "-63");
    EXPECT_EQ(FixedText(6.25, 1), "6.3");
    EXPECT_EQ(FixedText(0.04, 1), "0.0");
    EXPECT_EQ(FixedText(-0.04, 1), "0.0");
    EXPECT_EQ(FixedText(1.005, 3), "1.005");
    EXPECT_EQ(FixedText(250.400641, 2), "250.40");
    EXPECT_EQ(FixedText(499200, 1), "499200.0");
    EXPECT_EQ(FixedText(0.5, 2, U','), "0,50");
}

TEST(ManualErrorLine, PrefixesTheMessage) { EXPECT_EQ(ManualErrorLine("Phase2>7"), "Error: Phase2>7"); }

TEST(NoGoodResultText, IsTheFixedLine) { EXPECT_EQ(NoGoodResultText, "No good result"); }

// The whole text must be one character, counted in code points rather than UTF-16 units; an empty,
// longer or malformed text falls back to the full stop.
TEST(DecimalSeparatorFrom, TakesASingleCharacterElseAFullStop) {
    EXPECT_EQ(DecimalSeparatorFrom(u","), U',');
    EXPECT_EQ(DecimalSeparatorFrom(u"."), U'.');
    EXPECT_EQ(DecimalSeparatorFrom(u"\u066B"), U'\u066B');
    EXPECT_EQ(DecimalSeparatorFrom(u"\U0001D7CE"), U'\U0001D7CE'); // one character, two UTF-16 units
    EXPECT_EQ(DecimalSeparatorFrom(u""), U'.');
    EXPECT_EQ(DecimalSeparatorFrom(u",,"), U'.');
    EXPECT_EQ(DecimalSeparatorFrom(u"\xD800"), U'.'); // a lone surrogate is no character
}

} // namespace
