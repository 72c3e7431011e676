// The command-line tool's own arithmetic and text pieces.
#include "cli/analysis.h"
#include "cli/jsonobject.h"
#include "cli/texttable.h"

#include <gtest/gtest.h>

namespace {

TEST(Analysis, FortyEightMegahertzFiveHundredKilobitSixteenQuanta) {
    const CanBitInput input{20, 500, 48000000};
    CanBitTiming timing{};
    ASSERT_EQ(CalcManual(&input, &timing, 16), nullptr);
    ASSERT_EQ(timing.CanBr, 0x00053255U);
    const TimingAnalysis analysis = Analyse(input, timing);
    EXPECT_DOUBLE_EQ(analysis.Tolerance, 0.0125); // limited by SJW: 4 / (20 x 16)
    EXPECT_DOUBLE_EQ(analysis.SamplePoint, 10.0 / 16);
    EXPECT_DOUBLE_EQ(analysis.QuantumNs, 125);
    EXPECT_DOUBLE_EQ(analysis.BitRate, 500000);
    EXPECT_DOUBLE_EQ(analysis.BitRateError, 0);
    EXPECT_DOUBLE_EQ(analysis.PropDelayNs, 380);
    EXPECT_DOUBLE_EQ(analysis.PropSegmentNs, 375);
}

TEST(Analysis, ToleranceLimitedByThePhaseBuffers) {
    // PS1 = PS2 = 2 and SJW = 2 quanta in 8: 2 / (2 x (104 - 2)) beats 2 / 160.
    EXPECT_DOUBLE_EQ(OscillatorTolerance({1, 2, 1, 1, 1}), 2.0 / 204);
}

TEST(JsonObject, EscapesStringsAndWritesShortestNumbers) {
    JsonObject json;
    json.String("text", "a\"b\\c\n")
        .Float("float", 0.1F)
        .Double("double", 0.1)
        .OptionalInteger("none", std::nullopt);
    EXPECT_EQ(json.Text(), R"({"text":"a\"b\\c\u000a","float":0.1,"double":0.1,"none":null})");
}

TEST(AlignedTable, RightAlignsAllButTheLastColumn) {
    EXPECT_EQ(AlignedTable({{"N", "Value", "Status"}, {"10", "1", "ok"}, {"8", "", "Phase2>7"}}),
              " N  Value  Status\n"
              "10      1  ok\n"
              " 8         Phase2>7\n");
}

} // namespace
