/*
 * Checks the CAN bit timing calculation at three levels: fixed tables worked out by hand, single
 * cases that pin down arithmetic and faults, and sweeps over thousands of inputs. The manual
 * calculation takes one quanta count and returns null or a message naming a broken limit; the
 * automatic one tries the counts in turn and keeps the best. The manual tests therefore come
 * first, and later tests use the manual calculation as the reference for the automatic one.
 * Records are often prefilled with a byte pattern, so that a field left unwritten can be told from
 * one that was calculated.
 */
#include "calc/canbittiming.h"
#include "calc/floatquotient.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Fills the record with a pattern no calculation writes, to see which fields a call touched.
CanBitTiming UntouchedTiming() {
    CanBitTiming timing;
    std::memset(&timing, 0xA5, sizeof timing);
    return timing;
}

// Turns the result into a string so that gtest compares the text and not the pointer. Null means
// success and becomes "(none)", which keeps a comparison with a null result from reading through
// it.
std::string MessageOf(const char* message) { return message ? message : "(none)"; }

// Register values, not counts: each of the first five is one less than the quanta or clock cycles
// it stands for, so Brp 11 means 12 cycles per quantum.
struct Fields {
    unsigned Brp, Prop, Phase1, Phase2, Sjw;
    std::uint32_t CanBr;
};

// Input is written in the order bus length, bit rate in kbit/s, clock in Hz.
struct ManualCase {
    const char* Name;
    CanBitInput Input;
    std::uint8_t Quants;
    Fields Expected;
};

class CalcManualValid : public testing::TestWithParam<ManualCase> {};

TEST_P(CalcManualValid, GivesTheRegisterFieldsAndWord) {
    const ManualCase& c = GetParam();
    CanBitTiming timing = UntouchedTiming();
    // Must stop the test on failure: a failed call leaves Sjw, CanBr and Quants at the fill
    // pattern, and the checks below would only add noise.
    ASSERT_EQ(MessageOf(CalcManual(&c.Input, &timing, c.Quants)), "(none)");
    EXPECT_EQ(timing.Brp, c.Expected.Brp);
    EXPECT_EQ(timing.Prop, c.Expected.Prop);
    EXPECT_EQ(timing.Phase1, c.Expected.Phase1);
    EXPECT_EQ(timing.Phase2, c.Expected.Phase2);
    EXPECT_EQ(timing.Sjw, c.Expected.Sjw);
    EXPECT_EQ(timing.CanBr, c.Expected.CanBr);
    EXPECT_EQ(timing.Quants, c.Quants);
}

// WorkedExample traced: 47923200 / (500000 x 8) = 11.98 rounds to 12 cycles, stored as Brp 11. One
// quantum goes to the sync segment and 2 to propagation, leaving 5, split 2 and 3 because Phase2
// takes the odd one. Stored less one, and with Sjw the smaller of Phase2 and 3, this packs to
// 0x000B2112. In ZeroLengthKeepsFixedDelay the split is even: 16 - 1 - 3 = 12 quanta give two
// phases of 6, and Sjw stops at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcManualValid,
    testing::Values(
        ManualCase{"WorkedExample", {20, 500, 47923200}, 8, {11, 1, 1, 2, 2, 0x000B2112}},
        ManualCase{"LongestValidCount", {20, 500, 47923200}, 22, {3, 4, 7, 7, 3, 0x00033477}},
        ManualCase{"ExactQuantum", {100, 250, 48000000}, 8, {23, 2, 1, 1, 1, 0x00171211}},
        ManualCase{"ExactAfterTwoFailedCounts", {40, 1000, 48000000}, 12, {3, 6, 1, 1, 1, 0x00031611}},
        // 62.5 ns quanta: the fixed 160 ns round trip alone needs three quanta.
        ManualCase{"ZeroLengthKeepsFixedDelay", {0, 1000, 48000000}, 16, {2, 2, 5, 5, 3, 0x00023255}}),
    CaseName());

struct LimitCase {
    const char* Name;
    CanBitInput Input;
    std::uint8_t Quants;
    const char* Message;
};

class CalcManualLimit : public testing::TestWithParam<LimitCase> {};

// Only Sjw, Quants and CanBr are compared with the untouched copy. Prop and the phase fields may
// already be overwritten when a limit fails, as the test of wrapped fields below shows.
TEST_P(CalcManualLimit, NamesTheFirstBrokenLimitAndLeavesTheResultFieldsUnwritten) {
    const LimitCase& c = GetParam();
    CanBitTiming timing = UntouchedTiming();
    const CanBitTiming untouched = timing;
    EXPECT_EQ(MessageOf(CalcManual(&c.Input, &timing, c.Quants)), c.Message);
    EXPECT_EQ(timing.Sjw, untouched.Sjw);
    EXPECT_EQ(timing.Quants, untouched.Quants);
    EXPECT_EQ(timing.CanBr, untouched.CanBr);
}

// The phase limits traced for length 20: 23 quanta less 1 for sync and 5 for propagation leave 17,
// split 8 and 9, so the fields are 7 and 8 and only Phase2 is too large. With 24 quanta the split
// is 9 and 9, and Phase1 is named first. Likewise SlowBitRateLongestBit breaks the phase limits
// too, but the prescaler is reported. QuantumRoundsToNoCycle has 3000000 / 8000000 = 0.375 cycles,
// which rounds to 0; less one, that wraps to 255 and so fails as too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcManualLimit,
    testing::Values(LimitCase{"Phase2TakesTheOddQuantum", {20, 500, 47923200}, 23, "Phase2>7"},
                    LimitCase{"Phase1OverSevenAt24", {20, 500, 47923200}, 24, "Phase1>7"},
                    LimitCase{"Phase1OverSevenAt25", {20, 500, 47923200}, 25, "Phase1>7"},
                    LimitCase{"TwoPhaseQuantaLeft", {40, 1000, 48000000}, 8, "Phase2==0"},
                    LimitCase{"SlowBitRate", {20, 10, 47923200}, 8, "Brp>127"},
                    LimitCase{"SlowBitRateLongestBit", {20, 10, 47923200}, 25, "Brp>127"},
                    LimitCase{"LongBus", {5850, 500, 47923200}, 8, "Prop>7"},
                    LimitCase{"NoClock", {20, 500, 0}, 8, "Brp==0"},
                    LimitCase{"NoClockLongestBit", {20, 500, 0}, 25, "Brp==0"},
                    LimitCase{"OneCycleQuantum", {20, 1000, 8000000}, 8, "Brp==0"},
                    LimitCase{"QuantumRoundsToNoCycle", {0, 1000, 3000000}, 8, "Brp>127"},
                    LimitCase{"BelowEightQuanta", {20, 500, 47923200}, 7, "Quants<8"},
                    LimitCase{"AboveTwentyFiveQuanta", {20, 500, 47923200}, 26, "Quants>25"},
                    // The quanta count is judged before the input is read, so not even Baud 0 faults.
                    LimitCase{"CountBeforeInput", {20, 0, 47923200}, 7, "Quants<8"}),
    CaseName());

// The error is 1 minus the rounded cycle count over the ideal one: 1 - 12 / 11.9808 = -0.0016026.
// It is negative when the quantum was rounded up, which makes the bit longer and the real rate,
// here 499200 bit/s, lower than the one asked for.
TEST(CalcManual, WorkedExampleError) {
    const CanBitInput input{20, 500, 47923200};
    CanBitTiming timing{};
    ASSERT_EQ(CalcManual(&input, &timing, 8), nullptr);
    EXPECT_NEAR(timing.Error, -0.0016026, 1e-7);
}

TEST(CalcManual, TooFewPhaseQuantaWrapTheFieldsAndFailAsPhase1) {
    // 40 MHz at 1000 kbit/s with 8 quanta of 125 ns: these bus lengths need 6, 7 and 8
    // propagation quanta and leave 1, 0 and -1 for the two phase segments.
    struct Row {
        std::uint16_t Dist;
        unsigned Prop, Phase1, Phase2;
    };
    // The 8 quanta less sync and 6 for propagation leave 1, split into 0 and 1; stored less one,
    // Phase1 wraps to 255 and Phase2 is 0. With 0 left both wrap to 255. With -1 left the halving
    // rounds down, giving -1 and 0, stored as 254 and 255. Phase1 is judged before Phase2, so the
    // first row does not report "Phase2==0".
    for (const Row row : {Row{50, 5, 255, 0}, Row{65, 6, 255, 255}, Row{75, 7, 254, 255}}) {
        SCOPED_TRACE(row.Dist);
        const CanBitInput input{row.Dist, 1000, 40000000};
        CanBitTiming timing{};
        EXPECT_EQ(MessageOf(CalcManual(&input, &timing, 8)), "Phase1>7");
        EXPECT_EQ(timing.Prop, row.Prop);
        EXPECT_EQ(timing.Phase1, row.Phase1);
        EXPECT_EQ(timing.Phase2, row.Phase2);
    }
}

// Counts 8, 12 and 16 take 12, 8 and 6 cycles per quantum, so all three make a bit of 96 cycles
// and have the same error mathematically. The automatic choice depends on the float results being
// equal to the last bit too, hence the exact comparisons. A count of 24 would also give 96 cycles,
// but it fails on Phase1.
TEST(CalcAuto, TieOfEqualErrorsComesOutOfTheSinglePrecisionArithmetic) {
    const CanBitInput input{20, 500, 47923200};
    std::vector<float> errors;
    for (std::uint8_t q = At91Limits.MinQuanta; q <= At91Limits.MaxQuanta; ++q) {
        CanBitTiming timing{};
        // NAN holds the place of a failed count, so that the index stays the quanta count less 8.
        // Such entries have to be skipped below, since a comparison with NAN is false.
        errors.push_back(CalcManual(&input, &timing, q) ? NAN : std::fabs(timing.Error));
    }
    const float tied = errors[0];
    EXPECT_EQ(tied, 0.0016025912F);
    EXPECT_EQ(errors[12 - 8], tied);
    EXPECT_EQ(errors[16 - 8], tied);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (i != 0 && i != 4 && i != 8 && !std::isnan(errors[i])) {
            EXPECT_GT(errors[i], tied) << "quants " << i + 8;
        }
    }
}

struct AutoCase {
    const char* Name;
    CanBitInput Input;
    bool Found;
    std::uint8_t Quants;
    std::uint32_t CanBr;
};

class CalcAutoChoice : public testing::TestWithParam<AutoCase> {};

// Where nothing is found only the return value is checked; Quants and CanBr in such a row are
// placeholders.
TEST_P(CalcAutoChoice, PicksTheSmallestErrorEarliestCountFirst) {
    const AutoCase& c = GetParam();
    CanBitTiming timing{};
    ASSERT_EQ(CalcAuto(&c.Input, &timing), c.Found);
    if (!c.Found)
        return;
    EXPECT_EQ(timing.Quants, c.Quants);
    EXPECT_EQ(timing.CanBr, c.CanBr);
}

// FirstExactCount shows that a failed count cannot win: 8 quanta would divide 48 MHz evenly into 6
// cycles, but they fail with "Phase2==0", so the choice falls on 12 quanta of 4 cycles.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcAutoChoice,
    testing::Values(AutoCase{"ThreeWayTieTakesEight", {20, 500, 47923200}, true, 8, 0x000B2112},
                    AutoCase{"FirstExactCount", {40, 1000, 48000000}, true, 12, 0x00031611},
                    AutoCase{"ExactAtEightStays", {100, 250, 48000000}, true, 8, 0x00171211},
                    AutoCase{"EveryCountTooSlow", {20, 10, 47923200}, false, 0, 0},
                    AutoCase{"NoClock", {20, 500, 0}, false, 0, 0}),
    CaseName());

TEST(CalcAuto, LeavesTheChosenCountsFullRecordAfterLaterCountsFailed) {
    // Counts after 12 overwrite Prop and the phases before failing; the chosen one must be redone.
    const CanBitInput input{40, 1000, 48000000};
    CanBitTiming chosen{};
    ASSERT_TRUE(CalcAuto(&input, &chosen));
    CanBitTiming manual{};
    ASSERT_EQ(CalcManual(&input, &manual, chosen.Quants), nullptr);
    EXPECT_EQ(std::memcmp(&chosen, &manual, sizeof chosen), 0);
    EXPECT_EQ(chosen.Error, 0.0F);
}

struct FaultCase {
    const char* Name;
    std::uint32_t Mck;
    const char* Message;
};

class ZeroBitRate : public testing::TestWithParam<FaultCase> {};

// A bit rate of 0 makes the divisor zero. With a clock the division is by zero, while 0 / 0
// without one is an invalid operation, the distinction IEEE 754 makes, and both entry points must
// let the fault through to the caller.
TEST_P(ZeroBitRate, RaisesTheFloatingPointFault) {
    const CanBitInput input{20, 0, GetParam().Mck};
    CanBitTiming timing{};
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "auto" : "manual");
        try {
            automatic ? static_cast<void>(CalcAuto(&input, &timing))
                      : static_cast<void>(CalcManual(&input, &timing, 8));
            // Does not return, unlike FAIL, so the automatic calculation is still tried when the
            // manual one raised nothing.
            ADD_FAILURE() << "no fault raised";
        } catch (const FloatingPointFault& fault) {
            EXPECT_STREQ(fault.what(), GetParam().Message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroBitRate,
    testing::Values(FaultCase{"DivisionByZero", 47923200, "Floating point division by zero"},
                    FaultCase{"InvalidOperation", 0, "Invalid floating point operation"}),
    CaseName());

// Rounding to double can land exactly halfway between two floats; the second rounding then goes to
// the even neighbour, although the true quotient lies slightly to one side. The first three pairs
// catch a quotient taken in double and narrowed afterwards. The last two are ordinary values where
// both ways agree.
TEST(FloatQuotient, RoundsOnceWhereDoubleThenFloatRoundsTwice) {
    // Found by search: the double quotient of each pair lands on a float midpoint.
    EXPECT_EQ(FloatQuotient(2.0F, 943201287U), 0x1.236e4ap-29F);
    EXPECT_EQ(FloatQuotient(2.0F, 1614112203U), 0x1.5497e2p-30F);
    EXPECT_EQ(FloatQuotient(2.0F, 2004436223U), 0x1.124502p-30F);
    EXPECT_EQ(FloatQuotient(4.0F, 47923200U), static_cast<float>(4.0 / 47923200.0));
    EXPECT_EQ(FloatQuotient(3.0F, 4U), 0.75F);
}

// Checks what every valid configuration must satisfy, over many clocks, bit rates and lengths.
class InvariantSweep : public testing::Test {
  protected:
    // Gives 12 x 14 x 10 = 1680 combinations of edge and common values, then 20000 random ones. No
    // bit rate is 0, because that would throw and end the sweep.
    static std::vector<CanBitInput> Inputs() {
        std::vector<CanBitInput> inputs;
        const std::uint32_t clocks[] = {0,        1,        8000000,  16000000, 18432000,  24000000,
                                        32000000, 47923200, 48000000, 55296000, 100000000, 4294967295U};
        const std::uint16_t rates[] = {1, 10, 20, 33, 50, 83, 100, 125, 250, 500, 800, 1000, 2000, 65535};
        const std::uint16_t lengths[] = {0, 1, 5, 20, 40, 100, 250, 1000, 5850, 65535};
        for (auto mck : clocks)
            for (auto baud : rates)
                for (auto dist : lengths)
                    inputs.push_back({dist, baud, mck});
        // The seed is fixed and the generator's sequence is set by the standard, so a failure can
        // be repeated with the same inputs.
        std::mt19937 random(20261222);
        for (int i = 0; i < 20000; ++i) {
            inputs.push_back({static_cast<std::uint16_t>(random() % 300),
                              static_cast<std::uint16_t>(1 + random() % 1200),
                              static_cast<std::uint32_t>(random())});
        }
        return inputs;
    }
};

TEST_F(InvariantSweep, EveryValidConfigurationIsConsistent) {
    for (const CanBitInput& input : Inputs()) {
        for (std::uint8_t q = At91Limits.MinQuanta; q <= At91Limits.MaxQuanta; ++q) {
            CanBitTiming timing{};
            if (CalcManual(&input, &timing, q) != nullptr)
                continue;
            SCOPED_TRACE(testing::Message() << "mck " << input.Mck << " baud " << input.Baud << " dist "
                                            << input.Dist << " quants " << int(q));
            EXPECT_EQ(1 + (timing.Prop + 1) + (timing.Phase1 + 1) + (timing.Phase2 + 1), q);
            EXPECT_EQ(timing.Quants, q);
            EXPECT_GE(timing.Brp, 1);
            EXPECT_LE(timing.Brp, 127);
            EXPECT_LE(timing.Prop, 7);
            EXPECT_LE(timing.Phase1, 7);
            EXPECT_GE(timing.Phase2, 1);
            EXPECT_LE(timing.Phase2, 7);
            EXPECT_GE(timing.Phase2, timing.Phase1);
            EXPECT_EQ(timing.Sjw, std::min<unsigned>(timing.Phase2, 3));
            // Brp of at least 1 means the cycles were rounded to 2 or more, so the ideal count was
            // at least about 1.5. Rounding shifts it by at most 0.5, which makes 0.5 / 1.5 the
            // worst case; the small addition allows for float rounding.
            EXPECT_LE(std::fabs(timing.Error), 0.5F / 1.5F + 1e-6F);
            const std::uint32_t word = timing.CanBr;
            EXPECT_EQ(word & ~0x007F3777U, 0U) << "reserved bits set";
            EXPECT_EQ(word & 7, timing.Phase2);
            EXPECT_EQ(word >> 4 & 7, timing.Phase1);
            EXPECT_EQ(word >> 8 & 7, timing.Prop);
            EXPECT_EQ(word >> 12 & 3, timing.Sjw);
            EXPECT_EQ(word >> 16 & 0x7F, timing.Brp);

            // The same calculation into a prefilled record shows that the result does not depend
            // on what the record held before.
            CanBitTiming again = UntouchedTiming();
            ASSERT_EQ(CalcManual(&input, &again, q), nullptr);
            EXPECT_EQ(std::memcmp(&again.Brp, &timing.Brp, 5), 0);
            EXPECT_EQ(again.CanBr, timing.CanBr);
            // Compares the bits of the float, which is stricter than ==: 0.0 and -0.0 would
            // differ.
            EXPECT_EQ(std::memcmp(&again.Error, &timing.Error, sizeof(float)), 0);
        }
    }
}

TEST_F(InvariantSweep, AutomaticChoiceHasTheSmallestErrorAndTheEarliestCountOnATie) {
    for (const CanBitInput& input : Inputs()) {
        SCOPED_TRACE(testing::Message()
                     << "mck " << input.Mck << " baud " << input.Baud << " dist " << input.Dist);
        int expectedQuants = 0;
        float smallest = INFINITY;
        for (std::uint8_t q = At91Limits.MinQuanta; q <= At91Limits.MaxQuanta; ++q) {
            CanBitTiming timing{};
            // The strict comparison keeps the earliest count on a tie; with <= the last one would
            // win. expectedQuants stays 0 when no count is valid, which is also the expected
            // answer of the search.
            if (CalcManual(&input, &timing, q) == nullptr && std::fabs(timing.Error) < smallest) {
                smallest = std::fabs(timing.Error);
                expectedQuants = q;
            }
        }
        CanBitTiming chosen{};
        ASSERT_EQ(CalcAuto(&input, &chosen), expectedQuants != 0);
        if (expectedQuants == 0)
            continue;
        EXPECT_EQ(chosen.Quants, expectedQuants);
        CanBitTiming manual{};
        ASSERT_EQ(CalcManual(&input, &manual, chosen.Quants), nullptr);
        EXPECT_EQ(chosen.CanBr, manual.CanBr);
        EXPECT_EQ(std::memcmp(&chosen.Error, &manual.Error, sizeof(float)), 0);
    }
}

// A failed search leaves what the counts, tried one after another, leave in the record.
TEST_F(InvariantSweep, FailedSearchLeavesTheLeftoversOfEveryCountInTurn) {
    int failed = 0;
    for (const CanBitInput& input : Inputs()) {
        if (input.Baud == 0)
            continue;
        CanBitTiming automatic = UntouchedTiming();
        if (CalcAuto(&input, &automatic))
            continue;
        ++failed;
        // One record goes through all the counts without being reset, so each count overwrites
        // only what it gets to before failing. Both records start from the same pattern, so fields
        // that no count wrote compare equal as well.
        CanBitTiming sequential = UntouchedTiming();
        for (std::uint8_t q = At91Limits.MinQuanta; q <= At91Limits.MaxQuanta; ++q)
            CalcManual(&input, &sequential, q);
        SCOPED_TRACE(testing::Message()
                     << "mck " << input.Mck << " baud " << input.Baud << " dist " << input.Dist);
        EXPECT_EQ(std::memcmp(&automatic.Brp, &sequential.Brp, 5), 0);
        EXPECT_EQ(automatic.CanBr, sequential.CanBr);
        EXPECT_EQ(std::memcmp(&automatic.Error, &sequential.Error, sizeof(float)), 0);
        EXPECT_EQ(automatic.Quants, sequential.Quants);
    }
    EXPECT_GT(failed, 1000); // the sweep reaches many a failed search
}

} // namespace
