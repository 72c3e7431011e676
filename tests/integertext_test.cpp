#include "text/integertext.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int32_t Fallback = 777;

struct ConversionCase {
    const char* Name;
    const char* Text;
    std::int32_t Expected;
};

class StrToIntDefCase : public testing::TestWithParam<ConversionCase> {};

std::u16string Widened(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

TEST_P(StrToIntDefCase, ReadsTheSameFromUtf8AndUtf16) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(StrToIntDef(std::string_view(c.Text), Fallback), c.Expected);
    EXPECT_EQ(StrToIntDef(std::u16string_view(Widened(c.Text)), Fallback), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, StrToIntDefCase,
    testing::Values(
        ConversionCase{"Plain", "42", 42}, ConversionCase{"LeadingSpaces", "  42", 42},
        ConversionCase{"TrailingSpace", "42 ", Fallback}, ConversionCase{"Fraction", "4.2", Fallback},
        ConversionCase{"LeadingTab", "\t42", Fallback}, ConversionCase{"SpaceAfterSign", "- 42", Fallback},
        ConversionCase{"Empty", "", Fallback}, ConversionCase{"SpacesOnly", "   ", Fallback},
        ConversionCase{"PlusSign", "+42", 42}, ConversionCase{"MinusSign", "-42", -42},
        ConversionCase{"MinusZero", "-0", 0}, ConversionCase{"SignAlone", "-", Fallback},
        ConversionCase{"PlusAlone", "+", Fallback}, ConversionCase{"DoubleSign", "--1", Fallback},
        ConversionCase{"DecimalLeadingZeros", "000000000000042", 42}, ConversionCase{"Zero", "0", 0},
        ConversionCase{"DollarHex", "$1F", 31}, ConversionCase{"ZeroXHex", "0x1F", 31},
        ConversionCase{"UpperZeroXHex", "0X1f", 31}, ConversionCase{"XHex", "x1F", 31},
        ConversionCase{"UpperXHex", "X1f", 31}, ConversionCase{"HexLeadingZeros", "$000000001F", 31},
        ConversionCase{"SignedHex", "-$1F", -31}, ConversionCase{"SpacesThenSignedHex", "  +0x10", 16},
        ConversionCase{"DollarAlone", "$", Fallback}, ConversionCase{"ZeroXAlone", "0x", Fallback},
        ConversionCase{"MinusZeroXAlone", "-0x", Fallback},
        ConversionCase{"SignAfterPrefix", "$-1", Fallback},
        ConversionCase{"HexDigitInDecimal", "1F", Fallback}, ConversionCase{"BadHexDigit", "$1G", Fallback},
        ConversionCase{"TwoPrefixes", "0x$1", Fallback}, ConversionCase{"ZeroZeroX", "00x1", Fallback}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Limits, StrToIntDefCase,
    testing::Values(ConversionCase{"LargestDecimal", "2147483647", 2147483647},
                    ConversionCase{"AboveLargestDecimal", "2147483648", Fallback},
                    ConversionCase{"SmallestDecimal", "-2147483648", -2147483647 - 1},
                    ConversionCase{"BelowSmallestDecimal", "-2147483649", Fallback},
                    ConversionCase{"ZerosBeforeLargestDecimal", "0000000000002147483647", 2147483647},
                    ConversionCase{"HugeDecimal", "99999999999999999999999999", Fallback},
                    ConversionCase{"LargestPatternIsMinusOne", "$FFFFFFFF", -1},
                    ConversionCase{"SignBitPattern", "$80000000", -2147483647 - 1},
                    ConversionCase{"NegatedLargestPattern", "-$FFFFFFFF", 1},
                    ConversionCase{"NegatedSignBitPattern", "-$80000000", -2147483647 - 1},
                    ConversionCase{"AboveLargestPattern", "$100000000", Fallback},
                    ConversionCase{"ZerosBeforeLargestPattern", "0x0000000000FFFFFFFF", -1},
                    ConversionCase{"HugeHex", "$FFFFFFFFFFFFFFFFFFFFFFFF", Fallback}),
    CaseName());

TEST(StrToIntDef, AnyNonAsciiCharacterMakesTheTextInvalid) {
    EXPECT_EQ(StrToIntDef(std::string_view("4\xC2\xB2"), Fallback), Fallback);        // superscript two
    EXPECT_EQ(StrToIntDef(std::string_view("\xEF\xBC\x94\x32"), Fallback), Fallback); // full-width four
    EXPECT_EQ(StrToIntDef(std::string_view("\xC2\xA0"
                                           "42"),
                          Fallback),
              Fallback); // no-break space
    EXPECT_EQ(StrToIntDef(std::u16string_view(u"\u00A042"), Fallback), Fallback);
    EXPECT_EQ(StrToIntDef(std::u16string_view(u"4\u0662"), Fallback), Fallback); // Arabic-Indic two
    // A UTF-16 unit whose low byte is an ASCII digit must not pass as that digit.
    EXPECT_EQ(StrToIntDef(std::u16string_view(u"4\u0132"), Fallback), Fallback);
}

TEST(StrToIntDef, EmbeddedNulEndsNothing) {
    EXPECT_EQ(StrToIntDef(std::string_view("42\0"
                                           "1",
                                           4),
                          Fallback),
              Fallback);
}

TEST(ScanInteger, KeepsSignAndMagnitudeBeyondThirtyTwoBits) {
    const auto wide = ScanInteger(std::string_view("-4294967295"));
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->Negative);
    EXPECT_FALSE(wide->Hexadecimal);
    EXPECT_EQ(wide->Magnitude, 4294967295U);

    const auto huge = ScanInteger(std::string_view("0x123456789ABCDEF0123"));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->Hexadecimal);
    EXPECT_EQ(huge->Magnitude, MagnitudeCeiling);
}

} // namespace
