// The command-line tool's own text pieces: number lists, quoting, JSON, tables and sentences.
#include "cli/findingtext.h"
#include "cli/json.h"
#include "cli/numberlist.h"
#include "cli/quotedtext.h"
#include "cli/texttable.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> Values(const NumberList& list) {
    std::vector<std::uint32_t> values;
    list.ForEach([&](std::uint32_t value) { values.push_back(value); });
    return values;
}

TEST(NumberList, ValuesRangesAndSteppedRangesInOrder) {
    NumberList list("--baud", 1, 65535);
    list.Add("10..40:10,125");
    list.Add("$10,3..3,7..9");
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{10, 20, 30, 40, 125, 16, 3, 7, 8, 9}));
    EXPECT_TRUE(list.Several());
}

TEST(NumberList, ARangeToTheTopOfTheTypeEnds) {
    NumberList list("--mck", 1, 4294967295U);
    list.Add("4294967290..4294967295:4");
    EXPECT_EQ(Values(list), (std::vector<std::uint32_t>{4294967290U, 4294967294U}));
    NumberList one("--dist", 0, 65535);
    one.Add("5..5");
    EXPECT_FALSE(one.Several());
}

struct BadList {
    const char* Name;
    const char* Text;
    const char* Message;
};

class NumberListErrors : public testing::TestWithParam<BadList> {};

TEST_P(NumberListErrors, NameTheValueAndItsRange) {
    NumberList list("--baud", 1, 65535);
    try {
        list.Add(GetParam().Text);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberListErrors,
    testing::Values(BadList{"Backwards", "9..1", "--baud: range '9..1' runs backwards"},
                    BadList{"ZeroStep", "1..9:0", "--baud step (=0) must be in [1...4294967295]"},
                    BadList{"RangeEndOutside", "1..65536", "--baud (=65536) must be in [1...65535]"},
                    BadList{"OpenRange", "1..", "--baud: '' is not an integer"},
                    BadList{"EmptyItem", "500,,250", "--baud: '' is not an integer"},
                    BadList{"EscapeSequence", "500\x1b[31mRED",
                            "--baud: '500\\x1b[31mRED' is not an integer"}),
    CaseName());

TEST(ParseTenths, OneDecimalAtMost) {
    EXPECT_EQ(ParseTenths("--sample-point", "87.5", 500, 950), 875U);
    EXPECT_EQ(ParseTenths("--sample-point", "80", 500, 950), 800U);
    EXPECT_THROW(ParseTenths("--sample-point", "87.55", 500, 950), UsageError);
    EXPECT_THROW(ParseTenths("--sample-point", ".5", 500, 950), UsageError);
    EXPECT_THROW(ParseTenths("--sample-point", "87.", 500, 950), UsageError);
    try {
        ParseTenths("--sample-point", "99", 500, 950);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "--sample-point (=99) must be in [50.0...95.0]");
    }
}

TEST(QuotedText, EscapesWhatATerminalWouldObeyAndCutsLongValues) {
    EXPECT_EQ(QuotedText("plain 500"), "plain 500");
    EXPECT_EQ(QuotedText("a\x1b[31m\t\x7f\\"), "a\\x1b[31m\\x09\\x7f\\\\");
    EXPECT_EQ(QuotedText("caf\xc3\xa9"), "caf\xc3\xa9"); // valid UTF-8 stays
    EXPECT_EQ(QuotedText("\xc3("), "\\xc3(");            // a lead byte without its follower
    EXPECT_EQ(QuotedText("\xc2\x9b"
                         "2J"),
              "\\xc2\\x9b2J");                                // C1 control character CSI
    EXPECT_EQ(QuotedText("\xed\xa0\x80"), "\\xed\\xa0\\x80"); // a UTF-16 surrogate
    EXPECT_EQ(QuotedText(std::string(61, '7')), std::string(60, '7') + "...");
    EXPECT_EQ(QuotedText(std::string(60, '7')), std::string(60, '7'));
    EXPECT_EQ(EscapedText(std::string(70, '7') + "\n"), std::string(70, '7') + "\\x0a");
}

TEST(JsonObject, EscapesStringsAndWritesShortestNumbers) {
    JsonObject json;
    json.String("text", "a\"b\\c\n")
        .Float("float", 0.1F)
        .Double("double", 0.1)
        .OptionalInteger("none", std::nullopt)
        .Array("list", JsonArray().Object(JsonObject().Integer("n", 1)).Object(JsonObject()))
        .Array("empty", JsonArray());
    EXPECT_EQ(
        json.Text(),
        R"({"text":"a\"b\\c\u000a","float":0.1,"double":0.1,"none":null,"list":[{"n":1},{}],"empty":[]})");
}

TEST(AlignedTable, RightAlignsAllButTheLastColumn) {
    EXPECT_EQ(AlignedTable({{"N", "Value", "Status"}, {"10", "1", "ok"}, {"8", "", "Phase2>7"}}),
              " N  Value  Status\n"
              "10      1  ok\n"
              " 8         Phase2>7\n");
}

struct SentenceCase {
    const char* Name;
    Rule Broken;
    std::uint32_t Word;
    BusConditions Bus;
    const char* Sentence;
};

class FindingSentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(FindingSentences, CarryTheNumbersThatBreakTheRule) {
    const SentenceCase& row = GetParam();
    EXPECT_EQ(FindingSentence(row.Broken, DescribeTiming(row.Word, row.Bus), row.Bus), row.Sentence);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRule, FindingSentences,
    testing::Values(
        SentenceCase{"Quanta",
                     Rule::Quanta,
                     0x00010001,
                     {},
                     "The bit has 5 quanta; the controller takes 8 to 25 (AT91 datasheet)."},
        SentenceCase{"Brp",
                     Rule::Brp,
                     0x00003250,
                     {},
                     "BRP is 0; a time quantum needs at least 2 main-clock cycles (AT91 datasheet)."},
        SentenceCase{"Phase2",
                     Rule::Phase2,
                     0x00003250,
                     {},
                     "PHASE2 is 0: phase segment 2 of 1 quantum is shorter than the 2-quanta information "
                     "processing time (ISO 11898-1)."},
        SentenceCase{
            "Reserved",
            Rule::Reserved,
            0x80003250,
            {},
            "Reserved bits 0x80000000 are set; the controller expects them to be 0 (AT91 datasheet)."},
        SentenceCase{
            "Rate",
            Rule::Rate,
            0x00043377,
            {47923200, 500, 20},
            "The real bit rate of 456411.4 bit/s is 8.72 % off the nominal 500000 bit/s, more than "
            "twice the 0.95 % oscillator tolerance: no node at the nominal rate can talk to this one "
            "(CAN 2.0 / ISO 11898-1)."},
        SentenceCase{"RateMargin",
                     Rule::RateMargin,
                     0x00063244,
                     {47923200, 500, 20},
                     "The real bit rate of 489012.2 bit/s is 2.20 % off the nominal 500000 bit/s, more than "
                     "the 1.41 % oscillator tolerance: less than half the budget is left for the oscillators "
                     "(CAN 2.0 / ISO 11898-1)."},
        SentenceCase{"Sjw",
                     Rule::Sjw,
                     0x000B2112,
                     {},
                     "SJW is 3 quanta, more than min(4, PS1 2, PS2 3) = 2 quanta (CAN 2.0 / ISO 11898-1)."},
        SentenceCase{"Prop",
                     Rule::Prop,
                     0x00053255,
                     {48000000, 500, 20},
                     "The propagation segment of 375.0 ns is 5.0 ns shorter than the 380.0 ns round trip on "
                     "20 m with 80 ns per node; it covers at most 19 m (ISO 11898-1)."},
        SentenceCase{"PropNotEvenTheNodes",
                     Rule::Prop,
                     0x00010012,
                     {48000000, 1000, 0},
                     "The propagation segment of 41.7 ns is 118.3 ns shorter than the 160.0 ns round trip on "
                     "0 m with 80 ns per node; it covers no bus at all, not even the nodes' own 2 x 80 ns "
                     "(ISO 11898-1)."},
        SentenceCase{"SamplePoint",
                     Rule::SamplePoint,
                     0x000B2112,
                     {},
                     "The sample point at 62.5 % is outside 75 to 90 %; CiA 301 recommends 87.5 %."}),
    CaseName());

} // namespace
