#include "text/inputtexts.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct InputCase {
    const char* Name;
    const char* Dist;
    const char* Baud;
    const char* Mck;
    CanBitInput Expected;
    std::optional<InputField> OutOfRange;
};

class ReadCanBitInputCase : public testing::TestWithParam<InputCase> {};

TEST_P(ReadCanBitInputCase, TakesTheTypedValueOrTheDefaultOrRefuses) {
    const InputCase& c = GetParam();
    auto wide = [](const char* ascii) {
        return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
    };
    for (const InputReading& reading :
         {ReadCanBitInput(std::string_view(c.Dist), std::string_view(c.Baud), std::string_view(c.Mck)),
          ReadCanBitInput(wide(c.Dist), wide(c.Baud), wide(c.Mck))}) {
        EXPECT_EQ(reading.OutOfRange, c.OutOfRange);
        if (c.OutOfRange)
            continue;
        EXPECT_EQ(reading.Input.Dist, c.Expected.Dist);
        EXPECT_EQ(reading.Input.Baud, c.Expected.Baud);
        EXPECT_EQ(reading.Input.Mck, c.Expected.Mck);
    }
}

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

TEST(InputFieldMax, IsTheRecordMembersWidth) {
    EXPECT_EQ(InputFieldMax(InputField::Dist), 65535U);
    EXPECT_EQ(InputFieldMax(InputField::Baud), 65535U);
    EXPECT_EQ(InputFieldMax(InputField::Mck), 4294967295U);
}

} // namespace
