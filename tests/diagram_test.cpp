// The bit drawn as text: golden rows for short, middle and long bits, a covered and a short
// propagation segment, and a word that samples three times; the pictures' texts readable and, in
// the picture of a simulated sample, clear of one another and of the sample lines.
#include "diagram/bitdiagram.h"
#include "diagram/curvesdiagram.h"
#include "diagram/svgdiagram.h"
#include "diagram/textdiagram.h"
#include "diagram/timelinediagram.h"
#include "text/fixedtext.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct DiagramCase {
    const char* Name;
    std::uint32_t Word;
    BusConditions Bus;
    const char* Expected;
};

class TextDiagrams : public testing::TestWithParam<DiagramCase> {};

TEST_P(TextDiagrams, DrawTheSegmentsTheSamplePointAndTheRoundTrip) {
    const DiagramCase& row = GetParam();
    const std::string text = TextDiagram(DiagramOf(DescribeTiming(row.Word, row.Bus)));
    EXPECT_EQ(text, row.Expected);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80U) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Golden, TextDiagrams,
    testing::Values(
        DiagramCase{"EightQuantaCovered",
                    0x000B2112,
                    {48000000, 500000, 20},
                    "|S|P P|1 1|2 2 2|  8 tq of 250.00 ns\n"
                    "          ^ sample point 62.5 %\n"
                    "  |==|  propagation segment 500.0 ns: covered, 120.0 ns to spare\n"},
        DiagramCase{"SixteenQuantaShort",
                    0x00053255,
                    {48000000, 500000, 20},
                    "|S|P P P|1 1 1 1 1 1|2 2 2 2 2 2|  16 tq of 125.00 ns\n"
                    "                    ^ sample point 62.5 %\n"
                    "  |=====|  propagation segment 375.0 ns: 5.0 ns short\n"},
        DiagramCase{
            "TwentyFiveQuantaSampledThrice",
            0x01073777,
            {100000000, 500000, 100},
            "|S|P P P P P P P P|1 1 1 1 1 1 1 1|2 2 2 2 2 2 2 2|  25 tq of 80.00 ns\n"
            "                                  ^ sample point 68.0 %, sampled three times\n"
            // 31.5 columns of round trip, exactly: rounded up, the bar leaves no room for the verdict.
            "  |=====1260.0 ns round trip======|\n"
            "  propagation segment 640.0 ns: 620.0 ns short\n"},
        DiagramCase{"RoundTripLongerThanTheBit",
                    0x00010001,
                    {48000000, 1000000, 200},
                    "|S|P|1|2 2|  5 tq of 41.67 ns\n"
                    "      ^ sample point 60.0 %\n"
                    "  |=======>  propagation segment 41.7 ns: 2318.3 ns short\n"},
        DiagramCase{"LongBarPutsTheVerdictOnItsOwnLine",
                    0x01073777,
                    {100000000, 500000, 1000},
                    "|S|P P P P P P P P|1 1 1 1 1 1 1 1|2 2 2 2 2 2 2 2|  25 tq of 80.00 ns\n"
                    "                                  ^ sample point 68.0 %, sampled three times\n"
                    "  |=============11160.0 ns round trip=============>\n"
                    "  propagation segment 640.0 ns: 10520.0 ns short\n"},
        DiagramCase{"WithoutAClock",
                    0x00053255,
                    {},
                    "|S|P P P|1 1 1 1 1 1|2 2 2 2 2 2|  16 tq\n"
                    "                    ^ sample point 62.5 %\n"}),
    CaseName());

// Another controller's bit of many quanta is scaled to the line, each segment a column at least,
// the sample point under the bar that ends TSEG1: 80 and 385 quanta (the M_CAN's most).
TEST(TextDiagram, ALongBitIsScaledToTheLine) {
    EXPECT_EQ(TextDiagram(DiagramOfTseg1(69, 10)), "|S|" + std::string(50, 'T') +
                                                       "|2222222|  80 tq, scaled\n" + std::string(53, ' ') +
                                                       "^ sample point 87.5 %\n");
    const std::string longest = TextDiagram(DiagramOfTseg1(256, 128));
    std::istringstream lines(longest);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80U) << line;
    EXPECT_EQ(longest.find("|S|T"), 0U) << longest;
}

// The picture for a phone: drawn on 320 units, no text under 12 of them, and a segment too narrow
// for its name shows its mark. 25 quanta of 11.2 units each: SYNC is one, PHASE2 eight.
TEST(NarrowPicture, KeepsEveryTextReadableAndInsideTheWidth) {
    const BitDiagram bit = DiagramOf(DescribeTiming(0x01073777, {100000000, 500000, 1000}));
    const std::string svg =
        SvgDiagram(bit, "Recommended CAN_BR 0x01073777 at 100000000 Hz, 500 kbit/s, 1000 m",
                   std::vector<std::string>{"note: a caption long enough to wrap twice on a "
                                            "phone, where it has no more than forty columns"},
                   PictureWidth::Narrow);
    EXPECT_NE(svg.find(R"(viewBox="0 0 320.00 )"), std::string::npos);
    for (std::size_t at = svg.find("font-size=\""); at != std::string::npos;
         at = svg.find("font-size=\"", at + 1))
        EXPECT_GE(std::stod(svg.substr(at + 11)), 12.0) << svg.substr(at, 40);
    EXPECT_NE(
        svg.find(R"(text-anchor="middle" font-family="sans-serif" font-size="12" fill="#222222">S</text>)"),
        std::string::npos);
    EXPECT_NE(svg.find(">PHASE2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Recommended CAN_BR 0x01073777 at</text>"), std::string::npos); // the title wraps
    // The wide picture keeps every name.
    EXPECT_NE(SvgDiagram(bit, "title", std::nullopt).find(">SYNC</text>"), std::string::npos);
}

// The trade for a phone: 340 units wide, no text under 12 of them, the title wrapped, the legend
// under the axis label, and a mark near the right end labelled on its left, inside the width.
TEST(NarrowCurves, KeepEveryTextReadableAndInsideTheWidth) {
    const std::vector<Curve> curves{{"0x00051741, 87.5 %", {{0, 4854}, {110, 4854}, {121, 2400}}},
                                    {"0x00071611, 83.3 %", {{0, 6480}, {105, 3200}}}};
    const std::string svg =
        SvgCurves(curves, {"bus length, m", "ppm", {{140, "140 m asked"}}},
                  "The trade of recommend's best at 48000000 Hz, 500 kbit/s, 140 m", PictureWidth::Narrow);
    EXPECT_NE(svg.find(R"(viewBox="0 0 340.00 )"), std::string::npos);
    for (std::size_t at = svg.find("font-size=\""); at != std::string::npos;
         at = svg.find("font-size=\"", at + 1))
        EXPECT_GE(std::stod(svg.substr(at + 11)), 12.0) << svg.substr(at, 40);
    EXPECT_NE(svg.find(">The trade of recommend's best at</text>"), std::string::npos) << svg;
    const auto yOf = [&](const std::string& text) {
        const std::size_t end = svg.find(">" + text + "</text>");
        const std::size_t y = svg.rfind(" y=\"", end);
        return std::stod(svg.substr(y + 4));
    };
    EXPECT_GT(yOf("0x00051741, 87.5 %") - 12, yOf("bus length, m"));
    // The mark stands at 140 of 150 m: its label ends left of it.
    const std::size_t mark = svg.find(">140 m asked</text>");
    const std::size_t tag = svg.rfind("<text", mark);
    EXPECT_NE(svg.substr(tag, mark - tag).find(R"(text-anchor="end")"), std::string::npos) << svg.substr(tag);
}

// The worst sample of two nodes, passing and failing, of 16 quanta and of an M_CAN node's 80: no
// label of the picture overlaps another or is crossed by a sample line, and every one is 12 units.
struct TimelineCase {
    const char* Name;
    BitRecord Bit;
    std::uint32_t BitRate;
    std::optional<std::uint32_t> OscillatorPpm;
};

class TimelineLabels : public testing::TestWithParam<TimelineCase> {};

TEST_P(TimelineLabels, KeepClearOfEachOtherAndOfTheSampleLines) {
    const TimelineCase& c = GetParam();
    BusConditions bus{std::nullopt, c.BitRate, 20};
    bus.OscillatorPpm = c.OscillatorPpm;
    const SimulationResult result = SimulateTwoNodes(c.Bit, bus);
    ASSERT_TRUE(result.Worst);
    const SimulatedSample& worst = *result.Worst;
    const DrawnTimeline drawn = DrawTimeline(
        TraceTwoNodes(c.Bit, bus, worst.Run), worst,
        {{"A", "B"}, "The worst sample", {"A sentence."}, FixedText(worst.MarginNs, 1) + " ns", {}});
    ASSERT_FALSE(drawn.Labels.empty());
    for (std::size_t i = 0; i < drawn.Labels.size(); ++i) {
        const LabelBox& a = drawn.Labels[i];
        for (std::size_t j = i + 1; j < drawn.Labels.size(); ++j) {
            const LabelBox& b = drawn.Labels[j];
            EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                << "\"" << a.Text << "\" overlaps \"" << b.Text << "\"";
        }
        if (a.Top < drawn.SampleLinesBottom && drawn.SampleLinesTop < a.Bottom) {
            for (const double x : drawn.SampleLinesX) {
                EXPECT_FALSE(x > a.Left && x < a.Right)
                    << "a sample line at " << x << " crosses \"" << a.Text << "\"";
            }
        }
    }
    EXPECT_EQ(drawn.Svg.find(R"(font-size="11")"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TimelineLabels,
    testing::Values(TimelineCase{"Passing", BitOfCanBr(0x00051741, 48000000), 500000, 100},
                    TimelineCase{"FailingBeyondTheTolerance", BitOfCanBr(0x00051741, 48000000), 500000, 8000},
                    TimelineCase{"JumpBesideTheSample", BitOfCanBr(0x00051741, 48000000), 500000, 6000},
                    TimelineCase{"McanOfEightyQuanta",
                                 {.Kind = Controller::MCan,
                                  .Tseg1 = 63,
                                  .Phase2 = 16,
                                  .Sjw = 16,
                                  .ClockHz = 40000000,
                                  .CyclesPerQuantum = 1},
                                 500000,
                                 100}),
    CaseName());

} // namespace
