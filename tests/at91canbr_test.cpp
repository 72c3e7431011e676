// The command-line tool, run as a user runs it.
#include "tests/casename.h"
#include "tests/runprocess.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

ProcessResult Tool(const std::vector<std::string>& arguments) {
    return RunProcess(AT91CANBR_PATH, arguments);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

const char* const WorkedExampleReport = "Brp: 11\nProp: 1\nPhase1: 1\nPhase2: 2\nSjw: 2\n"
                                        "Error, %: -0.16\nQuants: 8\nCAN_BR: 0x000B2112\n";

TEST(Calculate, DefaultsAreTheWindowsStartTextsAndTheReportIsTheWindowsLog) {
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"auto"}}) {
        const ProcessResult result = Tool(arguments);
        EXPECT_EQ(result.ExitStatus, 0);
        EXPECT_EQ(result.Out, WorkedExampleReport);
        EXPECT_EQ(result.Err, "");
    }
}

TEST(Calculate, ManualCountAtFortyEightMegahertz) {
    const ProcessResult result =
        Tool({"manual", "--quants", "16", "--mck", "48000000", "--baud", "500", "--dist", "20"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(Lines(result.Out).back(), "CAN_BR: 0x00053255");
}

TEST(Calculate, FailuresPrintTheWindowsLinesAndExitOne) {
    const ProcessResult manual = Tool({"manual", "--quants", "23"});
    EXPECT_EQ(manual.ExitStatus, 1);
    EXPECT_EQ(manual.Out, "Error: Phase2>7\n");
    const ProcessResult automatic = Tool({"--baud", "10"});
    EXPECT_EQ(automatic.ExitStatus, 1);
    EXPECT_EQ(automatic.Out, "No good result\n");
}

TEST(Calculate, EveryCombinationInOrderWithHeadedBlocks) {
    const ProcessResult result = Tool({"--mck", "47923200,48000000", "--baud", "500,10", "--dist", "20"});
    EXPECT_EQ(result.ExitStatus, 1); // 10 kbit/s has no configuration
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), (1 + 8) + 1 + (1 + 1) + 1 + (1 + 8) + 1 + (1 + 1));
    EXPECT_EQ(lines[0], "# mck=47923200 baud=500 dist=20");
    EXPECT_EQ(lines[8], "CAN_BR: 0x000B2112");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "# mck=47923200 baud=10 dist=20");
    EXPECT_EQ(lines[11], "No good result");
    EXPECT_EQ(lines[13], "# mck=48000000 baud=500 dist=20");
    EXPECT_EQ(lines[23], "# mck=48000000 baud=10 dist=20");
}

TEST(Calculate, JsonLinesCarryTheResultAndItsAnalysis) {
    const ProcessResult result = Tool({"--json", "--mck", "48000000", "--baud", "500,10"});
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(
        lines[0].rfind(R"({"mck":48000000,"baud":500,"dist":20,"ok":true,"quants":8,"brp":11,"prop":1,)", 0),
        0U)
        << lines[0];
    for (const char* member :
         {R"("can_br":"0x000B2112")", R"("error":0,)", R"("error_percent":"0.00")", R"("sample_point":0.625)",
          R"("tq_ns":250,)", R"("bitrate":500000,)", R"("bitrate_error":0,)", R"("prop_segment_ns":500})"})
        EXPECT_NE(lines[0].find(member), std::string::npos) << member << " in " << lines[0];
    EXPECT_EQ(lines[1],
              R"({"mck":48000000,"baud":10,"dist":20,"ok":false,"quants":null,"message":"No good result"})");

    const ProcessResult worked = Tool({"--format", "json"});
    EXPECT_NE(worked.Out.find(R"("error":-0.0016025912,"error_percent":"-0.16")"), std::string::npos)
        << worked.Out;
    const ProcessResult manual = Tool({"manual", "--quants", "24", "--json"});
    EXPECT_EQ(manual.Out,
              R"({"mck":47923200,"baud":500,"dist":20,"ok":false,"quants":24,"message":"Phase1>7"})"
              "\n");
}

TEST(Calculate, CDefinesNamedUniquelyAcrossCombinations) {
    const ProcessResult one = Tool({"--format", "c", "--mck", "48000000"});
    EXPECT_EQ(one.Out, "#define CAN_BR_500KBPS 0x000B2112u /* 48000000 Hz, 500 kbit/s, 20 m: 8 quanta, "
                       "sample point 62.5 %, error 0.00 % */\n");
    const ProcessResult several =
        Tool({"--format", "c", "--mck", "48000000,47923200", "--dist", "20,40", "--baud", "10"});
    EXPECT_EQ(several.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(several.Out);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "/* CAN_BR_10KBPS_48000000HZ_20M: No good result (48000000 Hz, 10 kbit/s, 20 m) */");
    EXPECT_EQ(lines[3], "/* CAN_BR_10KBPS_47923200HZ_40M: No good result (47923200 Hz, 10 kbit/s, 40 m) */");
}

TEST(Table, EveryCountWithItsLimitAndTheAutomaticChoiceMarked) {
    const ProcessResult result = Tool({"table"});
    EXPECT_EQ(result.ExitStatus, 0);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 1U + 18U);
    const std::size_t statusColumn = lines[0].find("Status");
    ASSERT_NE(statusColumn, std::string::npos);
    EXPECT_EQ(lines[1].substr(statusColumn), "best"); // 8, 12 and 16 tie; 8 is chosen
    EXPECT_EQ(lines[5].substr(statusColumn), "ok");
    EXPECT_EQ(lines[16].substr(statusColumn), "Phase2>7");
    EXPECT_EQ(lines[18].substr(statusColumn), "Phase1>7");
    EXPECT_NE(lines[1].find("0x000B2112"), std::string::npos);
    EXPECT_EQ(lines[1].find("0x000B2112"), lines[0].find("CAN_BR") - 4); // right-aligned under its heading
}

TEST(Table, JsonRowsAndTheBestCount) {
    const ProcessResult result = Tool({"table", "--json", "--baud", "500,10"});
    EXPECT_EQ(result.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(
        lines[0].rfind(R"({"mck":47923200,"baud":500,"dist":20,"best":8,"rows":[{"quants":8,"ok":true,)", 0),
        0U);
    EXPECT_NE(lines[0].find(R"({"quants":23,"ok":false,"message":"Phase2>7"})"), std::string::npos);
    EXPECT_EQ(lines[1].rfind(R"({"mck":47923200,"baud":10,"dist":20,"best":null,"rows":[)", 0), 0U);
}

TEST(Decode, FieldsAndTheirMeaningAtTheClock) {
    const ProcessResult result = Tool({"decode", "0x00053255", "--mck", "48000000"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Out, "CAN_BR: 0x00053255\n"
                          "BRP: 5 (6 main-clock cycles per quantum)\n"
                          "PROPAG: 2 (3 quanta)\n"
                          "PHASE1: 5 (6 quanta)\n"
                          "PHASE2: 5 (6 quanta)\n"
                          "SJW: 3 (4 quanta)\n"
                          "SMP: 0 (sampled once)\n"
                          "Quanta per bit: 16\n"
                          "Time quantum: 125.00 ns\n"
                          "Bit rate: 500000.0 bit/s\n"
                          "Sample point: 62.5 %\n"
                          "Oscillator tolerance: 1.25 %\n");
    const ProcessResult json = Tool({"decode", "$01053255", "--json", "--mck", "48000000"});
    EXPECT_EQ(json.Out,
              R"({"can_br":"0x01053255","mck":48000000,"ok":true,"brp":5,"prop":2,"phase1":5,"phase2":5,)"
              R"("sjw":3,"smp":1,"quants":16,"tq_ns":125,"bitrate":500000,"sample_point":0.625,)"
              R"("tolerance":0.0125,"problems":[]})"
              "\n");
}

TEST(Decode, WordsTheControllerCannotUseAreProblems) {
    const ProcessResult result = Tool({"decode", "0x80003250"});
    EXPECT_EQ(result.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[lines.size() - 3],
              "Problem: Reserved bits 0x80000000 are set; the controller expects them to be 0.");
    EXPECT_EQ(lines[lines.size() - 2],
              "Problem: BRP is 0; a time quantum needs at least 2 main-clock cycles.");
    EXPECT_EQ(lines[lines.size() - 1], "Problem: PHASE2 is 0; phase segment 2 needs at least 2 quanta.");
}

struct UsageCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* FirstErrorLine;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithTheValueAndItsRange) {
    const ProcessResult result = Tool(GetParam().Arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(Lines(result.Err).at(0), GetParam().FirstErrorLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"ZeroBitRate", {"--baud", "0"}, "at91canbr: --baud (=0) must be in [1...65535]"},
        UsageCase{"BitRateAboveSixteenBits",
                  {"--baud", "65536"},
                  "at91canbr: --baud (=65536) must be in [1...65535]"},
        UsageCase{"NotAnInteger", {"--dist", "abc"}, "at91canbr: --dist: 'abc' is not an integer"},
        UsageCase{
            "TrailingSpaceIsNoDefaultHere", {"--dist", "20 "}, "at91canbr: --dist: '20 ' is not an integer"},
        UsageCase{"EmptyListItem", {"--baud", "500,,250"}, "at91canbr: --baud: '' is not an integer"},
        UsageCase{"NegativeLength", {"--dist", "-1"}, "at91canbr: --dist (=-1) must be in [0...65535]"},
        UsageCase{"NoClock", {"--mck", "0"}, "at91canbr: --mck (=0) must be in [1...4294967295]"},
        UsageCase{"ClockAboveThirtyTwoBits",
                  {"--mck", "0x100000000"},
                  "at91canbr: --mck (=0x100000000) must be in [1...4294967295]"},
        UsageCase{
            "TooFewQuanta", {"manual", "--quants", "7"}, "at91canbr: --quants (=7) must be in [8...25]"},
        UsageCase{"QuantaMissing", {"manual"}, "at91canbr: --quants is required"},
        UsageCase{"WordAboveThirtyTwoBits",
                  {"decode", "$1FFFFFFFF"},
                  "at91canbr: WORD (=$1FFFFFFFF) must be in [0...4294967295]"},
        UsageCase{"UnknownFormat", {"--format", "xml"}, "at91canbr: --format: xml not in {text,json,c}"},
        UsageCase{"TableInC", {"table", "--format", "c"}, "at91canbr: table has no c format"},
        UsageCase{"DecodeWithBitRate",
                  {"decode", "0", "--baud", "500"},
                  "at91canbr: decode takes no --baud or --dist"}),
    CaseName());

TEST(Help, DocumentsEverySubcommandAndTheDefinitions) {
    const ProcessResult result = Tool({"--help"});
    EXPECT_EQ(result.ExitStatus, 0);
    for (const char* part : {"auto", "manual", "table", "decode", "--format", "--json", "Definitions",
                             "tolerance", "Exit status"})
        EXPECT_NE(result.Out.find(part), std::string::npos) << part;
    const ProcessResult version = Tool({"--version"});
    EXPECT_EQ(version.ExitStatus, 0);
    EXPECT_EQ(version.Out.rfind("at91canbr ", 0), 0U);
}

} // namespace
