/*
 * Checks which texts ScanInteger accepts as integers and what sign, base and magnitude it reports
 * for them. The tables of cases go through the Value helpers, which fold a scan into one signed
 * number or nothing, so a row needs only a text and a result. Separate tests handle what a row
 * cannot express: bytes beyond ASCII, a NUL inside the text, and the sign and base flags
 * themselves.
 */
#include "text/integertext.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Not an integer: the caller falls back to its default.
constexpr std::nullopt_t Invalid = std::nullopt;

// Text is a C string, so a row cannot hold a NUL byte; EmbeddedNulEndsNothing covers that with an
// explicit length.
struct ConversionCase {
    const char* Name;
    const char* Text;
    std::optional<std::int64_t> Expected; // the signed value
};

class ScanIntegerCase : public testing::TestWithParam<ConversionCase> {};

// Folding drops the Hexadecimal flag and the sign of a zero: "-0" compares equal to 0. Tests that
// care about the flags must look at the IntegerText itself.
std::optional<std::int64_t> Value(const std::optional<IntegerText>& scanned) {
    if (!scanned)
        return std::nullopt;
    // The magnitude is made signed before it is negated; negating an unsigned value would wrap
    // round instead of giving a negative number.
    const auto magnitude = static_cast<std::int64_t>(scanned->Magnitude);
    return scanned->Negative ? -magnitude : magnitude;
}

std::optional<std::int64_t> Value(std::string_view text) { return Value(ScanInteger(text)); }

TEST_P(ScanIntegerCase, ReadsTheSignedValueOrNothing) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Value(std::string_view(c.Text)), c.Expected);
}

// The accepted order is spaces, sign, prefix, digits, so "  +0x10" gives 16 but "$-1" and "- 42"
// give nothing. Only one prefix may stand there: "00x1" fails because its x does not follow a
// single leading zero. Without a prefix, hexadecimal digits are refused, as "1F" shows.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ScanIntegerCase,
    testing::Values(
        ConversionCase{"Plain", "42", 42}, ConversionCase{"LeadingSpaces", "  42", 42},
        ConversionCase{"TrailingSpace", "42 ", Invalid}, ConversionCase{"Fraction", "4.2", Invalid},
        ConversionCase{"LeadingTab", "\t42", Invalid}, ConversionCase{"SpaceAfterSign", "- 42", Invalid},
        ConversionCase{"Empty", "", Invalid}, ConversionCase{"SpacesOnly", "   ", Invalid},
        ConversionCase{"PlusSign", "+42", 42}, ConversionCase{"MinusSign", "-42", -42},
        ConversionCase{"MinusZero", "-0", 0}, ConversionCase{"SignAlone", "-", Invalid},
        ConversionCase{"PlusAlone", "+", Invalid}, ConversionCase{"DoubleSign", "--1", Invalid},
        ConversionCase{"DecimalLeadingZeros", "000000000000042", 42}, ConversionCase{"Zero", "0", 0},
        ConversionCase{"DollarHex", "$1F", 31}, ConversionCase{"ZeroXHex", "0x1F", 31},
        ConversionCase{"UpperZeroXHex", "0X1f", 31}, ConversionCase{"XHex", "x1F", 31},
        ConversionCase{"UpperXHex", "X1f", 31}, ConversionCase{"HexLeadingZeros", "$000000001F", 31},
        ConversionCase{"SignedHex", "-$1F", -31}, ConversionCase{"SpacesThenSignedHex", "  +0x10", 16},
        ConversionCase{"DollarAlone", "$", Invalid}, ConversionCase{"ZeroXAlone", "0x", Invalid},
        ConversionCase{"MinusZeroXAlone", "-0x", Invalid}, ConversionCase{"SignAfterPrefix", "$-1", Invalid},
        ConversionCase{"HexDigitInDecimal", "1F", Invalid}, ConversionCase{"BadHexDigit", "$1G", Invalid},
        ConversionCase{"TwoPrefixes", "0x$1", Invalid}, ConversionCase{"ZeroZeroX", "00x1", Invalid}),
    CaseName());

// Numbers too wide for thirty-two bits are still integers here, so that a caller can tell out of
// range from unreadable: $100000000 gives 4294967296, not 0. Larger ones stop at MagnitudeCeiling.
// Leading zeros do not count towards that, however many there are.
INSTANTIATE_TEST_SUITE_P(
    Limits, ScanIntegerCase,
    testing::Values(ConversionCase{"BeyondThirtyOneBits", "3000000000", 3000000000},
                    ConversionCase{"BelowSmallestThirtyTwoBitValue", "-2147483649", -2147483649},
                    ConversionCase{"ZerosBeforeADecimal", "0000000000004294967295", 4294967295},
                    ConversionCase{"HugeDecimalHeldAtTheCeiling", "99999999999999999999999999",
                                   static_cast<std::int64_t>(MagnitudeCeiling)},
                    ConversionCase{"LargestHexIsItsValue", "$FFFFFFFF", 4294967295},
                    ConversionCase{"NegatedLargestHex", "-$FFFFFFFF", -4294967295},
                    ConversionCase{"HexBeyondThirtyTwoBits", "$100000000", 4294967296},
                    ConversionCase{"ZerosBeforeAHex", "0x0000000000FFFFFFFF", 4294967295},
                    ConversionCase{"HugeHexHeldAtTheCeiling", "$FFFFFFFFFFFFFFFFFFFFFFFF",
                                   static_cast<std::int64_t>(MagnitudeCeiling)}),
    CaseName());

// In the last check the bytes C4 B2 encode U+0132, whose low byte 0x32 is the digit 2; narrowing
// the character to a byte would read the text as 42.
TEST(ScanInteger, AnyNonAsciiCharacterMakesTheTextInvalid) {
    EXPECT_EQ(Value(std::string_view("4\xC2\xB2")), Invalid);        // superscript two
    EXPECT_EQ(Value(std::string_view("\xEF\xBC\x94\x32")), Invalid); // full-width four
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows, and 42 would become part of it.
    EXPECT_EQ(Value(std::string_view("\xC2\xA0"
                                     "42")),
              Invalid);                                       // no-break space
    EXPECT_EQ(Value(std::string_view("4\xD9\xA2")), Invalid); // Arabic-Indic two
    // A byte of a character beyond ASCII whose low bits are an ASCII digit's must not pass as it.
    EXPECT_EQ(Value(std::string_view("4\xC4\xB2")), Invalid);
}

TEST(ScanInteger, EmbeddedNulEndsNothing) {
    // The split keeps "\0" and "1" from merging into the octal escape \01. The length 4 is given
    // because a view made from the pointer alone would end at the NUL and read a valid 42.
    EXPECT_EQ(Value(std::string_view("42\0"
                                     "1",
                                     4)),
              Invalid);
}

TEST(ScanInteger, KeepsSignAndMagnitudeBeyondThirtyTwoBits) {
    // The magnitude fills all thirty-two bits, so the sign has to be reported apart from it.
    const auto wide = ScanInteger(std::string_view("-4294967295"));
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->Negative);
    EXPECT_FALSE(wide->Hexadecimal);
    EXPECT_EQ(wide->Magnitude, 4294967295U);

    // Nineteen hexadecimal digits exceed even sixty-four bits, which hold sixteen, so the result
    // must be held at the ceiling and not wrap while the digits are added up.
    const auto huge = ScanInteger(std::string_view("0x123456789ABCDEF0123"));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->Hexadecimal);
    EXPECT_EQ(huge->Magnitude, MagnitudeCeiling);
}

} // namespace
