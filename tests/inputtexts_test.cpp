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
};

class ReadCanBitInputCase : public testing::TestWithParam<InputCase> {};

TEST_P(ReadCanBitInputCase, FillsEachFieldWithItsDefaultAndWidth) {
    const InputCase& c = GetParam();
    const CanBitInput input =
        ReadCanBitInput(std::string_view(c.Dist), std::string_view(c.Baud), std::string_view(c.Mck));
    EXPECT_EQ(input.Dist, c.Expected.Dist);
    EXPECT_EQ(input.Baud, c.Expected.Baud);
    EXPECT_EQ(input.Mck, c.Expected.Mck);

    auto wide = [](const char* ascii) {
        return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
    };
    const CanBitInput fromUtf16 = ReadCanBitInput(wide(c.Dist), wide(c.Baud), wide(c.Mck));
    EXPECT_EQ(fromUtf16.Dist, c.Expected.Dist);
    EXPECT_EQ(fromUtf16.Baud, c.Expected.Baud);
    EXPECT_EQ(fromUtf16.Mck, c.Expected.Mck);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCanBitInputCase,
    testing::Values(InputCase{"StartTexts", "20", "500", "47923200", {20, 500, 47923200}},
                    InputCase{"EmptiedFieldsTakeDefaultsNotStartTexts", "", "", "", {10, 200, 47923200}},
                    InputCase{"InvalidTextsTakeDefaults", "20 ", "5.0", "\t1", {10, 200, 47923200}},
                    InputCase{"NegativeNarrowsToLowBits", "-1", "-1", "-1", {65535, 65535, 4294967295U}},
                    InputCase{"BitRateWrapsToZero", "20", "65536", "47923200", {20, 0, 47923200}},
                    InputCase{"SmallestDecimalAsClock", "0", "1", "-2147483648", {0, 1, 2147483648U}},
                    InputCase{"HexTexts", "$14", "0x1F4", "x02DB4000", {20, 500, 47923200}},
                    InputCase{
                        "HexPatternNarrows", "$12345", "$FFFF0001", "$FFFFFFFF", {0x2345, 1, 4294967295U}}),
    CaseName());

} // namespace
