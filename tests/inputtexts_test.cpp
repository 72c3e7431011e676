/*
 * Passes texts for the length, bit rate and clock fields to ReadCanBitInput and checks that each
 * is taken as typed, replaced by its default, or refused as out of range. The parameterized cases
 * first compare which field was refused and go on to the three numbers only if none was. The
 * remaining tests cover what surrounds that reading: the flags that mark defaulted fields, the
 * largest value of each field, and the exact wording of the notices and of the error box text.
 */
#include "text/errorboxtext.h"
#include "text/inputnotice.h"
#include "text/inputtexts.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts stand in the order of ReadCanBitInput's parameters. A row that expects a refusal
// leaves Expected as {}, because it is then never compared.
struct InputCase {
    const char* Name;
    const char* Dist;
    const char* Baud;
    const char* Mck;
    CanBitInput Expected;
    // Holds nullopt when all three texts are taken; otherwise the one field reported, even if
    // several are out of range.
    std::optional<InputField> OutOfRange;
};

class ReadCanBitInputCase : public testing::TestWithParam<InputCase> {};

TEST_P(ReadCanBitInputCase, TakesTheTypedValueOrTheDefaultOrRefuses) {
    const InputCase& c = GetParam();
    const InputReading reading =
        ReadCanBitInput(std::string_view(c.Dist), std::string_view(c.Baud), std::string_view(c.Mck));
    // Both sides are optionals, so a refusal where none was expected fails here as well as a
    // missing or wrong one.
    EXPECT_EQ(reading.OutOfRange, c.OutOfRange);
    if (c.OutOfRange)
        return;
    EXPECT_EQ(reading.Input.Dist, c.Expected.Dist);
    EXPECT_EQ(reading.Input.Baud, c.Expected.Baud);
    EXPECT_EQ(reading.Input.Mck, c.Expected.Mck);
}

// Several rows catch a value cut to its field's width: 66036 is 65536 + 500 and 65556 is 65536 +
// 20, so sixteen bits alone would turn them into the plausible 500 and 20. Likewise -$FFFFFFFF
// would wrap to 1 in thirty-two bits. HexTexts spells the numbers of StartTexts in the three
// prefix styles, and the last row has three bad fields to fix that Dist is reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCanBitInputCase,
    testing::Values(
        InputCase{"StartTexts", "20", "500", "47923200", {20, 500, 47923200}, std::nullopt},
        InputCase{"EmptiedFieldsTakeDefaultsNotStartTexts", "", "", "", {10, 200, 47923200}, std::nullopt},
        InputCase{"InvalidTextsTakeDefaults", "20 ", "5.0", "\t1", {10, 200, 47923200}, std::nullopt},
        InputCase{"LoneSignAndPrefixTakeDefaults", "-", "0x", "  ", {10, 200, 47923200}, std::nullopt},
        InputCase{"HexTexts", "$14", "0x1F4", "x02DB4000", {20, 500, 47923200}, std::nullopt},
        InputCase{"LargestValues", "65535", "$FFFF", "4294967295", {65535, 65535, 4294967295U}, std::nullopt},
        InputCase{
            "ClockBeyondThirtyOneBits", "20", "500", "3000000000", {20, 500, 3000000000U}, std::nullopt},
        InputCase{
            "LargestHexClockIsItsValue", "20", "500", "$FFFFFFFF", {20, 500, 4294967295U}, std::nullopt},
        InputCase{"MinusZeroIsZero", "-0", "1", "-0", {0, 1, 0}, std::nullopt},
        InputCase{"ZeroBitRateReachesTheCalculation", "20", "0", "47923200", {20, 0, 47923200}, std::nullopt},
        InputCase{"BitRateAboveSixteenBits", "20", "66036", "47923200", {}, InputField::Baud},
        InputCase{"BitRateOneAboveSixteenBits", "20", "65536", "47923200", {}, InputField::Baud},
        InputCase{"LengthAboveSixteenBits", "65556", "500", "47923200", {}, InputField::Dist},
        InputCase{"NegativeLength", "-1", "500", "47923200", {}, InputField::Dist},
        InputCase{"NegativeBitRate", "20", "-5", "47923200", {}, InputField::Baud},
        InputCase{"NegativeClock", "20", "500", "-1", {}, InputField::Mck},
        InputCase{"NegatedHexClock", "20", "500", "-$FFFFFFFF", {}, InputField::Mck},
        InputCase{"ClockAboveThirtyTwoBits", "20", "500", "$100000000", {}, InputField::Mck},
        InputCase{"HugeDecimal", "20", "500", "99999999999999999999999", {}, InputField::Mck},
        InputCase{"FirstFieldInReadingOrder", "-1", "-1", "-1", {}, InputField::Dist}),
    CaseName());

// These limits agree with the LargestValues row above, which must still be accepted; changing one
// calls for changing the other.
TEST(InputFieldMax, IsTheRecordMembersWidth) {
    EXPECT_EQ(InputFieldMax(InputField::Dist), 65535U);
    EXPECT_EQ(InputFieldMax(InputField::Baud), 65535U);
    EXPECT_EQ(InputFieldMax(InputField::Mck), 4294967295U);
}

} // namespace

namespace {

// "20m" and "500.5" do not read as integers, so their flags are set, while the clock reads and
// keeps its flag clear. The array follows the field order Dist, Baud, Mck.
TEST(ReadCanBitInputDefaults, NameTheFieldsComputedWithTheirDefault) {
    const InputReading reading =
        ReadCanBitInput(std::string_view("20m"), std::string_view("500.5"), std::string_view("47923200"));
    EXPECT_EQ(reading.Defaulted, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(reading.Input.Dist, InputFieldDefault(InputField::Dist));
    EXPECT_EQ(reading.Input.Baud, InputFieldDefault(InputField::Baud));
    // An integer out of range is refused, not defaulted.
    const InputReading refused =
        ReadCanBitInput(std::string_view("70000"), std::string_view("500"), std::string_view("1"));
    EXPECT_EQ(refused.Defaulted, (std::array<bool, 3>{false, false, false}));
}

// The text is quoted as typed, so that an emptied field still shows up in the message, as "".
TEST(UnreadFieldNotice, NamesTheFieldTheTextAndTheValueUsed) {
    EXPECT_EQ(UnreadFieldNotice("Baud, kbit/s", "500.5", 200),
              "Baud, kbit/s: \"500.5\" is not a whole number; computed with 200.");
    EXPECT_EQ(UnreadFieldNotice("Distance, m", "", 10),
              "Distance, m: \"\" is not a whole number; computed with 10.");
}

// Forty characters are the most that is repeated: forty nines stay whole, and the forty-first is
// replaced by an ellipsis. The upper bound in the message is the third argument.
TEST(OutOfRangeNotice, RepeatsTheIntegerWithoutItsSpacesAndCutsALongOne) {
    EXPECT_EQ(OutOfRangeNotice("Distance, m", "  -1", 65535), "Distance, m: -1 is outside 0..65535");
    EXPECT_EQ(OutOfRangeNotice("Main clock, Hz", std::string(40, '9'), 4294967295U),
              "Main clock, Hz: " + std::string(40, '9') + " is outside 0..4294967295");
    EXPECT_EQ(OutOfRangeNotice("Main clock, Hz", std::string(41, '9'), 4294967295U),
              "Main clock, Hz: " + std::string(40, '9') + "\u2026 is outside 0..4294967295");
}

// The last character is compared by its code with the full stop, 0x2E. A trailing space, 0x20,
// lies below it and adds nothing, while an ellipsis lies above it and gets a full stop. An empty
// message stays empty.
TEST(ErrorBoxText, EndsTheMessageWithAFullStopUnlessItEndsAtOrBelowOne) {
    EXPECT_EQ(ErrorBoxText("Floating point division by zero"), "Floating point division by zero.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("list, "), "list, ");
    EXPECT_EQ(ErrorBoxText("cut\u2026"), "cut\u2026.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
