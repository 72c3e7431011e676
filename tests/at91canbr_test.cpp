// The command-line tool, run as a user runs it.
#include "tests/casename.h"
#include "tests/runprocess.h"
#include "tests/textlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Runs the built program at the path the build sets in AT91CANBR_PATH and hands back its exit
// status, stdout and stderr, which the tests compare separately. Tests that need a limit, a closed
// pipe or another stdin call RunProcess themselves, because this helper takes arguments alone.
ProcessResult Tool(const std::vector<std::string>& arguments) {
    return RunProcess(AT91CANBR_PATH, arguments);
}

// The report prints field values, each segment one less than its quanta. Prop 1, Phase1 1 and
// Phase2 2 are segments of 2, 2 and 3 quanta, and with the one quantum of the synchronisation
// segment they make the 8 of Quants. Brp 11 divides by 12: 47923200 / (12 x 8) = 499200 bit/s,
// 0.16 % below 500000. The word packs the same digits: 0B, 2, 1, 1, 2.
const char* const WorkedExampleReport = "Brp: 11\nProp: 1\nPhase1: 1\nPhase2: 2\nSjw: 2\n"
                                        "Error, %: -0.16\nQuants: 8\nCAN_BR: 0x000B2112\n";

// The window's default answer breaks the AT91 datasheet twice: SJW over PHASE1 and PHASE2 over PHASE1,
// the error first.
const char* const WorkedExampleFindings =
    "at91canbr: error: sjw: SJW is 3 quanta, more than min(4, PS1 2, PS2 3) = 2 quanta (CAN 2.0 and the "
    "AT91 datasheet: SJW <= min(4, PS1); ISO 11898-1 adds SJW <= PS2).\n"
    "at91canbr: warning: phase2-max: Phase segment 2 of 3 quanta is longer than phase segment 1 of 2 quanta; "
    "it may not be more than phase segment 1 (AT91 datasheet, CAN bit timing configuration), although the "
    "datasheet's own worked example gives it one quantum more for an odd remainder.\n"
    "at91canbr: note: sample-point: The sample point at 62.5 % is outside 75 to 90 %; aim at 87.5 %, the "
    "target CiA DS 102 gives for 500 kbit/s.\n";

// An empty command line and a bare auto must give the same answer, so both go through the same
// expectations. The report stands on stdout by itself and the findings on stderr, which lets a
// script take the register from stdout without filtering it.
TEST(Calculate, DefaultsAreTheWindowsStartTextsAndTheReportIsTheWindowsLog) {
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"auto"}}) {
        const ProcessResult result = Tool(arguments);
        // A finding of severity error does not fail this run. Without --strict, auto reports what
        // the window would choose and succeeds once a configuration exists; decode, by contrast,
        // exits 1 for an error without being asked to.
        EXPECT_EQ(result.ExitStatus, 0);
        EXPECT_EQ(result.Out, WorkedExampleReport);
        EXPECT_EQ(result.Err, WorkedExampleFindings);
    }
}

// The option changes the exit status and nothing else: stdout is compared with the same report as
// without it. The second run is the counterpart that has to pass, so that --strict cannot satisfy
// the test by failing whatever it is given.
TEST(Calculate, StrictRefusesAWarning) {
    const ProcessResult result = Tool({"--strict"});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Out, WorkedExampleReport);
    const ProcessResult exact =
        Tool({"auto", "--strict", "--mck", "48000000", "--baud", "250", "--dist", "100"});
    EXPECT_EQ(exact.ExitStatus, 0) << exact.Err; // 0x00171211 has a note only: sample point 62.5 %
}

// Worked through: 48000000 / (500000 x 16) = 6 clock cycles, stored as 5, so a quantum lasts 125
// ns. The round trip is 2 x (80 + 20 x 5.5) = 380 ns, or 3.04 quanta, and PROPAG gets 3, not 4. Of
// 16 quanta, 1 + 3 leave 12, split 6 and 6. The fields then read SJW 3, PROPAG 2, PHASE1 5, PHASE2
// 5.
TEST(Calculate, ManualCountAtFortyEightMegahertz) {
    const ProcessResult result =
        Tool({"manual", "--quants", "16", "--mck", "48000000", "--baud", "500", "--dist", "20"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(Lines(result.Out).back(), "CAN_BR: 0x00053255");
}

// The two modes fail in different words. A manual count names the limit it breaks: a phase field
// has three bits, so 7, which means 8 quanta, is its largest value. The automatic search has no
// single limit to name. 10 kbit/s is beyond any count, since 47923200 / (128 x 25) is already
// 14976 bit/s.
TEST(Calculate, FailuresPrintTheWindowsLinesAndExitOne) {
    const ProcessResult manual = Tool({"manual", "--quants", "23"});
    EXPECT_EQ(manual.ExitStatus, 1);
    EXPECT_EQ(manual.Out, "Error: Phase2>7\n");
    const ProcessResult automatic = Tool({"--baud", "10"});
    EXPECT_EQ(automatic.ExitStatus, 1);
    EXPECT_EQ(automatic.Out, "No good result\n");
}

// The clock varies slowest and the bit rate faster, in the order the lists were typed. With more
// than one combination, a block opens with a # line that names its inputs and a blank line parts
// it from the next; a single combination, as in the tests above, prints no such heading.
TEST(Calculate, EveryCombinationInOrderWithHeadedBlocks) {
    const ProcessResult result = Tool({"--mck", "47923200,48000000", "--baud", "500,10", "--dist", "20"});
    // One combination without an answer is enough to make the whole run exit 1, although the
    // blocks that have an answer are still written in full.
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

// One JSON object is written per line and combination, also for the rate that fails, so a reader
// can match lines to inputs by position. The members are searched for one at a time so that a new
// member elsewhere in the object does not break the test.
TEST(Calculate, JsonLinesCarryTheResultAndItsAnalysis) {
    const ProcessResult result = Tool({"--json", "--mck", "48000000", "--baud", "500,10"});
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(
        lines[0].rfind(R"({"mck":48000000,"baud":500,"dist":20,"ok":true,"quants":8,"brp":11,"prop":1,)", 0),
        0U)
        << lines[0];
    // The figures follow from a quantum of 12 / 48 MHz = 250 ns. PROPAG is 2 quanta, 500 ns, and
    // (500 / 2 - 80) / 5.5 = 30.9 gives 30 m. The oscillator budget is the smaller phase segment
    // over 2 x (13 x 8 - 3): 2 / 202 = 0.0099, cut to 9900 ppm.
    for (const char* member :
         {R"("can_br":"0x000B2112")", R"("error":0,)", R"("error_percent":"0.00")", R"("sample_point":0.625)",
          R"("tq_ns":250,)", R"("bitrate":500000,)", R"("bitrate_error":0,)",
          R"("oscillator_budget_ppm":9900,)", R"("round_trip_ns":380,)", R"("prop_segment_ns":500,)",
          R"("max_dist_m":30,)", R"("checks":[{"id":"sjw","severity":"error","message":"SJW is 3 quanta)",
          R"({"id":"phase2-max","severity":"warning",)"})
        EXPECT_NE(lines[0].find(member), std::string::npos) << member << " in " << lines[0];
    // The window's message stays; the reason beside it says why, as the details window does.
    EXPECT_EQ(lines[1].rfind(
                  R"({"mck":48000000,"baud":10,"dist":20,"ok":false,"quants":null,)"
                  R"("message":"No good result","reason":"No good result: no quanta count from 8 to 25 )",
                  0),
              0U)
        << lines[1];

    // This error is that of the time quantum, not of the bit rate. The wanted quantum is 250 ns
    // and the real one about 250.4 ns, so the fraction is near -0.0016026, where the bit rate
    // itself is off by exactly -0.0016. Rounded to two decimals of a percent, both read -0.16.
    const ProcessResult worked = Tool({"--format", "json"});
    EXPECT_NE(worked.Out.find(R"("error":-0.0016025912,"error_percent":"-0.16")"), std::string::npos)
        << worked.Out;
    // The reason names what recommend finds with the same count of quanta and then its free
    // choice. 0x00033776 holds 1 + 8 + 8 + 7 = 24 quanta, sampled after 17 of them, at 70.8 %, and
    // its SJW of 4 quanta allows 4 / (20 x 24) = 0.83 %.
    const ProcessResult manual = Tool({"manual", "--quants", "24", "--json"});
    EXPECT_EQ(manual.Out,
              R"({"mck":47923200,"baud":500,"dist":20,"ok":false,"quants":24,"message":"Phase1>7",)"
              R"("reason":"Phase1>7: the window's split of 24 quanta breaks this limit of the controller. )"
              R"(recommend --quants 24 finds 0x00033776: sample point 70.8 %, tolerance ± 0.83 % per node, )"
              R"(bit-rate error -0.16 %; recommend finds 0x00051741, 16 quanta."})"
              "\n");
}

// A lone combination is named by its bit rate. Once clocks and lengths vary, both join the name,
// or two defines with different values would share one identifier. The findings go above the
// define as comments, so the output can be included in a C file as it stands.
TEST(Calculate, CDefinesNamedUniquelyAcrossCombinations) {
    const ProcessResult one = Tool({"--format", "c", "--mck", "48000000"});
    const std::vector<std::string> defines = Lines(one.Out);
    ASSERT_EQ(defines.size(), 4U);
    EXPECT_EQ(defines[0].rfind("/* error: sjw: SJW is 3 quanta", 0), 0U);
    EXPECT_EQ(defines[1].rfind("/* warning: phase2-max: Phase segment 2 of 3 quanta", 0), 0U);
    EXPECT_EQ(defines[2].rfind("/* note: sample-point: ", 0), 0U);
    EXPECT_EQ(defines[3], "#define CAN_BR_500KBPS 0x000B2112u /* 48000000 Hz, 500 kbit/s, 20 m: 8 quanta, "
                          "sample point 62.5 %, error 0.00 % */");
    const ProcessResult several =
        Tool({"--format", "c", "--mck", "48000000,47923200", "--dist", "20,40", "--baud", "10"});
    EXPECT_EQ(several.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(several.Out);
    // Two clocks and two lengths make four combinations, and each takes two lines here, the
    // failure and its reason. The fourth one, the second clock with the second length, therefore
    // starts at index 6.
    ASSERT_EQ(lines.size(), 8U); // each with its reason below it
    EXPECT_EQ(lines[0], "/* CAN_BR_10KBPS_48000000HZ_20M: No good result (48000000 Hz, 10 kbit/s, 20 m) */");
    EXPECT_EQ(lines[1].rfind("/* No good result: no quanta count from 8 to 25 fits", 0), 0U) << lines[1];
    EXPECT_EQ(lines[6], "/* CAN_BR_10KBPS_47923200HZ_40M: No good result (47923200 Hz, 10 kbit/s, 40 m) */");
}

// The cells of a table row after its sample point column: the status and the checks.
std::string StatusAndChecks(const std::string& heading, const std::string& row) {
    // The numbers are right-aligned under their headings, so the place where SP % ends in the
    // heading is also where the sample point ends in a row. Everything after that column belongs
    // to the status and the checks. The heading must contain SP %, as both the narrow and the wide
    // one do.
    const std::size_t tolerance = heading.find("SP %") + std::string("SP %").size();
    // A row that stops before that column has neither status nor checks, and gives an empty string
    // instead of an out-of-range substr.
    const std::string rest = row.size() > tolerance ? row.substr(tolerance) : "";
    // When the rest is empty or blank, find_first_not_of returns npos. Taking the smaller of it
    // and the size turns that into an empty result, where substr(npos) would throw.
    return rest.substr(std::min(rest.size(), rest.find_first_not_of(' ')));
}

// The rows run from 8 to 25 quanta, so row n of the output holds the count n + 7: row 1 is 8, row
// 5 is 12, row 9 is 16, row 14 is 21 and row 16 is 23. The indexes below rely on no line standing
// between the heading and the first row.
TEST(Table, EveryCountWithItsLimitItsChecksAndTheAutomaticChoiceMarked) {
    const ProcessResult result = Tool({"table"});
    // The table exits 0 although several of its rows carry errors or have no configuration. It is
    // a survey of the counts, and a bad row is an answer rather than a failure.
    EXPECT_EQ(result.ExitStatus, 0);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 1U + 18U);
    // Applied to the heading itself, the helper must return exactly the two column titles. This
    // checks that it cuts at the right column before the rows are judged with it.
    EXPECT_EQ(StatusAndChecks(lines[0], lines[0]), "Status  Checks");
    // 8, 12 and 16 tie; 8 is chosen, marked as the window's choice, and its status is what it
    // breaks. Within 80 columns a note shows where nothing worse does.
    EXPECT_EQ(lines[1].substr(0, 12), "     8  auto");
    EXPECT_EQ(StatusAndChecks(lines[0], lines[1]), "error  sjw,phase2-max");
    EXPECT_EQ(StatusAndChecks(lines[0], lines[5]), "warning  phase2-max");
    EXPECT_EQ(StatusAndChecks(lines[0], lines[9]), "note  prop,sample-p..."); // 16: 5 ns short
    // 19: 0.89 % off, more than half its tolerance, so a peer needs more than its own half.
    EXPECT_EQ(StatusAndChecks(lines[0], lines[12]), "note  peer-toleranc...");
    // Characters 6 to 11 are the Auto column. Row 1 holds the mark, so the loop starts at 2 and
    // requires blanks in the rest; a second mark would mean two automatic choices.
    for (std::size_t row = 2; row < lines.size(); ++row)
        EXPECT_EQ(lines[row].substr(6, 6), "      ") << lines[row]; // one automatic choice
    // 21 quanta: 456411 bit/s, far beyond what its 0.95 % tolerance allows.
    EXPECT_EQ(StatusAndChecks(lines[0], lines[14]), "error  rate");
    EXPECT_EQ(lines[0], "Quants  Auto      CAN_BR  Tq err %  Rate err %  SP %    Status  Checks");
    // The two errors differ because one is of the quantum and the other of the rate. At 21 quanta
    // the wanted quantum is 95.24 ns and the real one, 5 / 47.9232 MHz, is 104.33 ns, which is
    // 9.55 % too long. The rate is 456411 instead of 500000 bit/s, 8.72 % too low.
    EXPECT_EQ(lines[14].substr(0, 46),
              "    21        0x00043377     -9.55       -8.72"); // the two errors side by side
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80U) << line;
    // With --wide the limit of 80 columns is lifted. The same 8-quanta row then lists its
    // sample-point note too, which the narrow table leaves out because worse findings stand in
    // that row.
    const std::vector<std::string> wide = Lines(Tool({"table", "--wide"}).Out);
    EXPECT_EQ(wide[0],
              "Quants  Auto  Brp  Prop  Phase1  Phase2  Sjw      CAN_BR  Tq err %  Rate err %  SP %   tq ns  "
              "Bit rate  Tol %    Status  Checks");
    EXPECT_EQ(wide[1].substr(wide[1].rfind("error")), "error  sjw,phase2-max,sample-point");
    EXPECT_EQ(StatusAndChecks(lines[0], lines[16]), "Phase2>7");
    EXPECT_EQ(StatusAndChecks(lines[0], lines[18]), "Phase1>7");
    EXPECT_NE(lines[1].find("0x000B2112"), std::string::npos);
    // The heading CAN_BR is 6 characters wide and the word 10, so a right-aligned word begins 4
    // columns before its heading.
    EXPECT_EQ(lines[1].find("0x000B2112"), lines[0].find("CAN_BR") - 4); // right-aligned under its heading
    // Under --strict the table is judged by the row marked auto. The run without the option above,
    // with the same rows, exits 0.
    EXPECT_EQ(Tool({"table", "--strict"}).ExitStatus, 1); // the automatic choice breaks the SJW rule
}

// A combination is one line here too, with its rows nested in it. Counts that fail stay in the
// list with ok false and their message, so the rows still cover the whole range, and best is null
// where no count has a configuration. That second rate makes the run exit 1.
TEST(Table, JsonRowsAndTheBestCount) {
    const ProcessResult result = Tool({"table", "--json", "--baud", "500,10"});
    EXPECT_EQ(result.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(
        lines[0].rfind(R"({"mck":47923200,"baud":500,"dist":20,"best":8,"rows":[{"ok":true,"quants":8,)", 0),
        0U);
    EXPECT_NE(lines[0].find(R"({"ok":false,"quants":23,"message":"Phase2>7"})"), std::string::npos);
    EXPECT_NE(lines[0].find(R"("checks":[{"id":"rate","severity":"error")"), std::string::npos);
    EXPECT_EQ(lines[1].rfind(R"({"mck":47923200,"baud":10,"dist":20,"best":null,"rows":[)", 0), 0U);
}

TEST(Decode, FieldsTheirMeaningAndTheChecksAtTheClock) {
    const ProcessResult result =
        Tool({"decode", "0x00053255", "--mck", "48000000", "--baud", "500", "--dist", "20"});
    EXPECT_EQ(result.ExitStatus, 0);
    // The tolerance on this bus is lower than the register's own because the round trip is 5 ns
    // longer than PROPAG and costs a whole quantum of PHASE1. SJW alone allows 4 / (20 x 16) =
    // 1.25 %. With 5 quanta of PHASE1 left, the other condition gives 5 / (2 x (13 x 16 - 6)) =
    // 1.2376 %, the 12376 ppm shown.
    EXPECT_EQ(
        result.Out,
        "CAN_BR: 0x00053255\n"
        "BRP: 5 (6 main-clock cycles per quantum)\n"
        "PROPAG: 2 (3 quanta)\n"
        "PHASE1: 5 (6 quanta)\n"
        "PHASE2: 5 (6 quanta)\n"
        "SJW: 3 (4 quanta)\n"
        "SMP: 0 (sampled once)\n"
        "Quanta per bit: 16\n"
        "Time quantum: 125.00 ns\n"
        "Bit rate: 500000.0 bit/s\n"
        "Bit-rate error: 0.00 % against 500000 bit/s\n"
        "Sample point: 62.5 %\n"
        "Oscillator tolerance: ± 1.25 % per node, ± 1.24 % on this bus\n"
        "Oscillator budget: the bit-rate error leaves ± 1.24 %, 12376 ppm, for the oscillator\n"
        "Propagation segment: 375.0 ns, covers 19 m of cable at these delays (80 ns loop delay per "
        "node, 5.5 ns/m); works up to 76 m at the delays used; 44 m at 255 ns per node (ISO 11898-2's "
        "longest), with an exact oscillator (--osc-ppm states yours)\n"
        "Round trip: 380.0 ns on 20 m\n"
        "|S|P P P|1 1 1 1 1 1|2 2 2 2 2 2|  16 tq of 125.00 ns\n"
        "                    ^ sample point 62.5 %\n"
        "  |=====|  propagation segment 375.0 ns: 5.0 ns short\n"
        "note: prop: The propagation segment of 375.0 ns is 5.0 ns shorter than the 380.0 ns "
        "round trip on 20 m with 80 ns loop delay per node and 5.5 ns/m, so the round trip takes 1 quantum "
        "of "
        "phase segment 1; the AT91 datasheet's method puts the round trip in PROPAG, and it covers 19 m "
        "of cable at these delays. The tolerance on this bus is ± 1.24 % per node against the "
        "configuration's own ± 1.25 % per node (AT91 datasheet, after the Bosch bit-timing rule).\n"
        "note: sample-point: The sample point at 62.5 % is outside 75 to 90 %; aim at 87.5 %, the "
        "target CiA DS 102 gives for 500 kbit/s.\n");
    // PHASE1 takes the 5 ns PROPAG lacks: a note, which --strict lets pass.
    EXPECT_EQ(Tool({"decode", "0x00053255", "--mck", "48000000", "--dist", "20", "--strict"}).ExitStatus, 0);
    // A word may be written with $ for hexadecimal, and is printed back with 0x. Bit 24 is set in
    // this one, which the report shows as smp 1. Without --baud and --dist the members that depend
    // on them are null instead of missing, so a reader finds the same keys whatever was given.
    const ProcessResult json = Tool({"decode", "$01053255", "--json", "--mck", "48000000"});
    EXPECT_EQ(
        json.Out,
        R"({"mck":48000000,"baud":null,"dist":null,"ok":true,"quants":16,"brp":5,"prop":2,"phase1":5,)"
        R"("phase2":5,"sjw":3,"smp":1,"can_br":"0x01053255","sample_point":0.625,"tolerance":0.0125,)"
        R"("tolerance_on_bus":null,"tolerance_standard":0.0125,"tolerance_on_bus_standard":null,"tq_ns":125,)"
        R"("bitrate":500000,"bitrate_error":null,)"
        R"("oscillator_budget_ppm":null,"oscillator_budget_on_bus_ppm":null,"round_trip_ns":null,)"
        R"("prop_segment_ns":375,"max_dist_m":19,"works_up_to_m":76,"works_up_to_m_at_255_ns":44,"worst":"note",)"
        R"("checks":[{"id":"sample-point",)"
        R"("severity":"note","message":"The sample point at 62.5 % is outside 75 to 90 %; CiA DS 102 puts )"
        R"(it at 75 % at 1 Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below."}]})"
        "\n");
}

// Without a clock a quantum has no duration, so nothing in nanoseconds or bit/s can be stated. The
// sample point is a ratio of quanta and is still judged: (1 + 3 + 6) / 16 = 62.5 %. With no rate
// to pick a target by, the note lists the targets instead of naming one.
TEST(Decode, WithoutAClockOnlyTheClockFreeChecks) {
    const ProcessResult result = Tool({"decode", "0x00053255"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Out.find("Time quantum"), std::string::npos);
    EXPECT_EQ(
        Lines(result.Out).back(),
        "note: sample-point: The sample point at 62.5 % is outside 75 to 90 %; CiA DS 102 puts it at 75 % "
        "at 1 Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below.");
}

// One register word with what decode must find in it. The ids are compared as a whole list, so an
// extra finding fails a case as surely as a missing one, and their order counts: errors first,
// then warnings, then notes.
struct WordCase {
    const char* Name;
    const char* Word;
    int ExitStatus;
    std::vector<std::string> FindingIds; // "severity: id" of each finding line, in order
};

class DecodedWords : public testing::TestWithParam<WordCase> {};

// These words are decoded without a clock or a rate, so the findings come from the register's
// fields alone. An error makes decode exit 1 here even without --strict.
TEST_P(DecodedWords, AreCheckedAndExitOneOnAnError) {
    const ProcessResult result = Tool({"decode", GetParam().Word});
    EXPECT_EQ(result.ExitStatus, GetParam().ExitStatus);
    // Report lines are skipped by their prefix. For a finding the search for the next colon starts
    // behind the severity, at character 7 for error, and cuts there: "error: sjw: SJW is ..." is
    // kept as "error: sjw".
    std::vector<std::string> found;
    for (const std::string& line : Lines(result.Out))
        for (const char* severity : {"error: ", "warning: ", "note: "})
            if (line.rfind(severity, 0) == 0)
                found.push_back(line.substr(0, line.find(':', std::string(severity).size())));
    EXPECT_EQ(found, GetParam().FindingIds);
}

// The limits can be followed in the digits. 0x00010001 is 1 + 1 + 1 + 2 = 5 quanta, below 8, and
// samples at 60 %. 0x00013301 is 8 quanta and samples at exactly 75 %, which is still inside the
// range, so it gets no note. 0x80003250 samples after 10 of 11 quanta, 90.9 %, just above 90 %,
// and sets bit 31, which is reserved.
INSTANTIATE_TEST_SUITE_P(
    Words, DecodedWords,
    testing::Values(
        WordCase{
            "FiveQuanta", "0x00010001", 1, {"error: quanta", "warning: phase2-max", "note: sample-point"}},
        // The SJW rule is a "shall" of CAN 2.0, ISO 11898-1 and the AT91 datasheet: an error.
        WordCase{"SjwFourWithPhase1One", "0x00013301", 1, {"error: sjw", "warning: phase2-max"}},
        WordCase{
            "SixQuantaAndSjwFour", "0x00053011", 1, {"error: quanta", "error: sjw", "note: sample-point"}},
        WordCase{"ReservedBrpZeroPhase2Zero",
                 "0x80003250",
                 1,
                 {"error: brp", "error: phase2", "error: reserved", "error: sjw", "note: sample-point"}},
        WordCase{"SmpWithBrpZero", "0x01003733", 1, {"error: brp", "note: smp"}}),
    CaseName());

// 0x00051741 divides by 6 and has 1 + 8 + 5 + 2 = 16 quanta, so 48000000 / 96 is 500000 bit/s
// exactly and the sample falls after 14 of 16 quanta. The comparison also admits the price: its
// tolerance of 2 / (2 x (13 x 16 - 2)) = 0.49 % is half the automatic choice's.
TEST(Recommend, TheExpertsChoiceAndHowItDiffersFromTheAutomaticOne) {
    const ProcessResult result = Tool({"recommend", "--mck", "48000000", "--baud", "500", "--dist", "20"});
    EXPECT_EQ(result.ExitStatus, 0);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines[0], "CAN_BR: 0x00051741");
    EXPECT_NE(result.Out.find("Bit-rate error: 0.00 %"), std::string::npos);
    EXPECT_NE(result.Out.find("Sample point: 87.5 %"), std::string::npos);
    // The search stops at the word Against, because the comparison after it names the other
    // configuration's broken rules, with "(warning)" among them. What is required to be free of
    // warnings is the recommended word's own report.
    EXPECT_EQ(result.Out.substr(0, result.Out.find("Against")).find("warning"), std::string::npos);
    // Only what differs: both rates are exact.
    EXPECT_EQ(lines[lines.size() - 3], "Against the automatic choice 0x000B2112 (8 quanta), which breaks: "
                                       "sjw (error), phase2-max (warning), sample-point (note):");
    EXPECT_EQ(lines[lines.size() - 2], "  sample point 87.5 % instead of 62.5 %");
    EXPECT_EQ(lines[lines.size() - 1], "  tolerance ± 0.49 % per node instead of ± 0.99 % per node");
    EXPECT_EQ(result.Err, "");
}

// The trade of the three best against the bus's length: one line each in rank order, each from
// its oscillator room at 0 m (0x00051741: 4854 ppm on an axis to 8000 ppm, 280 units high, from
// y = 330), and the mark at the 20 m asked (on an axis to 150 m, 630 units wide, from x = 70).
TEST(Recommend, TheCurvesDrawTheTradeOfTheBestAgainstTheLength) {
    // The run asks for SVG on stdout and gets one picture for the several curves. The three words
    // in the labels are the ranking itself, so a change in how recommend orders its candidates
    // shows up here as well as in the text tests.
    const ProcessResult result = Tool(
        {"recommend", "--mck", "48000000", "--baud", "500", "--dist", "20", "--format", "svg", "--curves"});
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    const std::string& svg = result.Out;
    std::vector<std::string> labels;
    // Each curve is found by its polyline, and the first title after it is taken as its label; 7
    // is the length of the opening title tag. The order of the labels is the order of drawing,
    // which must be the rank order.
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        const std::size_t title = svg.find("<title>", at) + 7;
        labels.push_back(svg.substr(title, svg.find("</title>", title) - title));
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"0x00051741, 87.5 %", "0x00071611, 83.3 %", "0x00052732, 81.3 %"}));
    EXPECT_NE(svg.find(R"(<polyline class="curve" points="70.00,160.11 )"), std::string::npos) << svg;
    EXPECT_NE(
        svg.find(R"(class="mark" stroke-dasharray="4 3" x1="154.00" y1="50.00" x2="154.00" y2="330.00")"),
        std::string::npos)
        << svg;
    // Asking for curves in a format that cannot show them is a usage error, exit 2, rather than an
    // option silently dropped.
    const ProcessResult text = Tool({"recommend", "--curves"});
    EXPECT_EQ(text.ExitStatus, 2);
    EXPECT_EQ(text.Err, "at91canbr: --curves draws a picture: it takes --format svg\n");
}

// Another controller's register, in its own form: the issue's hand-computed SJA1000 at 16 MHz.
TEST(Recommend, AnotherControllersRegisterInItsOwnForm) {
    // At 16 MHz a BRP field of 0 means 2 clock cycles, 125 ns. 0x1C holds TSEG1 12 and TSEG2 1,
    // thus 13 and 2 quanta, and 1 + 13 + 2 = 16. The 0x40 of BTR0 is its SJW field of 1, two
    // quanta. Every printed field keeps the register's less-by-one form next to its quanta.
    const ProcessResult text =
        Tool({"recommend", "--controller", "sja1000", "--clock", "16000000", "--baud", "500"});
    EXPECT_EQ(text.ExitStatus, 0);
    const std::vector<std::string> lines = Lines(text.Out);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "BTR0: 0x40", "BTR1: 0x1C", "BTR0 BRP: 0 (2 clock cycles per quantum)",
                        "BTR1 TSEG1: 12 (13 quanta)", "BTR1 TSEG2: 1 (2 quanta)", "BTR0 SJW: 1 (2 quanta)",
                        "Quanta per bit: 16", "Time quantum: 125.00 ns", "Bit rate: 500000.0 bit/s"}));
    // The bit drawn as the register splits it: TSEG1 in one.
    EXPECT_NE(text.Out.find("|S|T T T T T T T T T T T T T|2 2|  16 tq of 125.00 ns"), std::string::npos)
        << text.Out;

    // The member nbtp is the register as a decimal number: 302007305 is 0x12004409, with SJW 9 in
    // the top seven bits, prescaler 0, TSEG1 68 and TSEG2 9. That is 1 + 69 + 10 = 80 quanta of
    // one cycle, sampled after 70. Prop is null because this register does not split TSEG1.
    const ProcessResult json =
        Tool({"recommend", "--controller", "mcan", "--clock", "40000000", "--baud", "500", "--json"});
    EXPECT_EQ(
        json.Out.rfind(R"({"mck":null,"controller":"mcan","clock_hz":40000000,"baud":500,"dist":20,)"
                       R"("ok":true,"target_sample_point":0.875,"node_delay_ns":80,)"
                       R"("recommendations":[{"quants":80,"registers":{"nbtp":302007305},)"
                       R"("segments":{"tseg1":69,"prop":null,"phase2":10,"sjw":10,"cycles_per_quantum":1},)"
                       R"("sample_point":0.875,)",
                       0),
        0U)
        << json.Out;
    // The window's calculation exists for the AT91 alone, so another controller has no automatic
    // choice to be compared with, and the member is null.
    EXPECT_NE(json.Out.find(R"("automatic":null})"), std::string::npos) << json.Out;

    // A configuration of this controller needs two registers, so each rate takes two defines and
    // two rates take four. Going from 500 to 250 kbit/s doubles the quantum and leaves its count
    // alone: BTR0 moves from 0x40 to 0x41, 4 clock cycles instead of 2.
    const std::vector<std::string> c = Lines(Tool({"recommend", "--controller", "sja1000", "--clock",
                                                   "16000000", "--baud", "500,250", "--format", "c"})
                                                 .Out);
    ASSERT_EQ(c.size(), 4U);
    EXPECT_EQ(
        c[0].rfind(
            "#define BTR0_500KBPS 0x40u /* 16000000 Hz, 500 kbit/s, 20 m: 16 quanta, sample point 87.5 %", 0),
        0U)
        << c[0];
    EXPECT_EQ(c[1].rfind("#define BTR1_500KBPS 0x1Cu /* ", 0), 0U) << c[1];
    EXPECT_EQ(c[2].rfind("#define BTR0_250KBPS 0x41u /* ", 0), 0U) << c[2];
}

// On 200 m the round trip is 2 x (80 + 1100) = 2360 ns, longer than two whole bits of 1000 ns, so
// no split can qualify. The sentence goes to stdout as the run's result, and exit 1 tells a script
// that there is no register to use.
TEST(Recommend, AnotherControllerWithNothingThatQualifiesSaysSoAndFails) {
    const ProcessResult result = Tool(
        {"recommend", "--controller", "sja1000", "--clock", "16000000", "--baud", "1000", "--dist", "200"});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Out,
              "No configuration passes every check. No split of the SJA1000's register at 16000000 "
              "Hz keeps every rule at 1000 kbit/s on 200 m.\n");
}

// With --count 2 both configurations are for the same rate, so the second define gets the suffix
// _2 while the best keeps the plain name. Code that uses the plain name is not affected by asking
// for more.
TEST(Recommend, EveryFormatAndTheBestFew) {
    const ProcessResult c =
        Tool({"recommend", "--mck", "48000000", "--baud", "500", "--format", "c", "--count", "2"});
    const std::vector<std::string> lines = Lines(c.Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(
        lines[0].rfind("#define CAN_BR_500KBPS 0x00051741u /* 48000000 Hz, 500 kbit/s, 20 m: 16 quanta, "
                       "sample point 87.5 %",
                       0),
        0U)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("#define CAN_BR_500KBPS_2 ", 0), 0U);
    const ProcessResult json = Tool({"recommend", "--json", "--mck", "48000000", "--sample-point", "80"});
    EXPECT_EQ(json.Out.rfind(R"({"mck":48000000,"baud":500,"dist":20,"ok":true,"target_sample_point":0.8,)"
                             R"("node_delay_ns":80,"recommendations":[{"quants":)",
                             0),
              0U)
        << json.Out;
    EXPECT_NE(json.Out.find(R"("sample_point":0.8125,)"), std::string::npos); // 13 of 16 quanta: nearest 80 %
}

// A rate out of reach is still answered with the nearest rates that do work and with the
// configuration that comes closest. The closest one is printed with its errors, so it cannot be
// mistaken for a recommendation.
TEST(Recommend, NothingQualifiesExitsOneNamingTheClosest) {
    const ProcessResult result = Tool({"recommend", "--mck", "48000000", "--baud", "10"});
    EXPECT_EQ(result.ExitStatus, 1);
    // Below the slowest bit of the clock, 48 MHz / (128 x 25) = 15 kbit/s: nothing slower works.
    EXPECT_EQ(
        Lines(result.Out).front(),
        "No configuration passes every check. No configuration keeps every rule at 48000000 Hz and 10 "
        "kbit/s; the closest breaks rate. The nearest whole rates at which recommend finds one with the "
        "same options: none below, 15 kbit/s above (the slowest bit this clock makes is 48000000 Hz / "
        "(128 x 25)); of CiA DS 102's rates, the nearest that works is 20 kbit/s. The closest:");
    EXPECT_NE(result.Out.find("error: rate: "), std::string::npos);
    const ProcessResult json = Tool({"recommend", "--json", "--mck", "48000000", "--baud", "10"});
    EXPECT_NE(json.Out.find(R"("ok":false,)"), std::string::npos);
    // In JSON the recommendations are an empty list and the near miss stands under closest. A
    // program that takes the first recommendation therefore finds none, instead of picking up a
    // word that breaks a rule.
    EXPECT_NE(json.Out.find(R"("recommendations":[],"reason":"No configuration keeps every rule)"),
              std::string::npos);
    EXPECT_NE(json.Out.find(R"(,"closest":{)"), std::string::npos);
}

// Each sentence of what would work holds: the rates it names qualify and the rates between do not;
// the bus it names qualifies and one metre more does not; the oscillator it names fits exactly.
TEST(Recommend, NothingQualifiesSaysWhatWouldWork) {
    // At 48 MHz and 20 m, 770 to 791 kbit/s fail between rates that work: no range is named.
    const std::string gap = Tool({"recommend", "--mck", "48000000", "--baud", "780"}).Out;
    EXPECT_NE(
        gap.find("recommend finds one with the same options: 769 kbit/s below, 792 kbit/s above; of CiA "
                 "DS 102's rates, the nearest that works is 800 kbit/s."),
        std::string::npos)
        << gap;
    EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", "800"}).ExitStatus, 0);
    // CiA's nearest rate, 800 kbit/s, fails on 72 m as the whole rates above 751 do: 500 is named.
    const std::string nearCia =
        Tool({"recommend", "--mck", "48000000", "--baud", "1000", "--dist", "72"}).Out;
    EXPECT_NE(
        nearCia.find(": 751 kbit/s below, none above; of CiA DS 102's rates, the nearest that works is 500 "
                     "kbit/s."),
        std::string::npos)
        << nearCia;
    // The text claims that 800 fails on 72 m and 500 works, and the tool is run again at both
    // rates to hold it to that. The loops and runs below do the same for the other sentences, so
    // the wording and the search behind it cannot drift apart.
    for (const auto& [baud, status] : std::vector<std::pair<const char*, int>>{{"800", 1}, {"500", 0}})
        EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", baud, "--dist", "72"}).ExitStatus, status)
            << baud;
    // Both ends of the gap are probed from both sides: 769 and 792 qualify, 770 and 791 do not. An
    // error of one in either bound would change one of the four exit statuses.
    for (const auto& [baud, status] :
         std::vector<std::pair<const char*, int>>{{"769", 0}, {"770", 1}, {"791", 1}, {"792", 0}})
        EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", baud}).ExitStatus, status) << baud;

    // One metre adds 11 ns to the round trip: 53 m gives 2 x (80 + 291.5) = 743 ns and 54 m gives
    // 754 ns. The two runs after the sentence pin the bound from both sides.
    const std::string longBus =
        Tool({"recommend", "--mck", "48000000", "--baud", "1000", "--dist", "100"}).Out;
    EXPECT_NE(longBus.find("At 1000 kbit/s the same inputs qualify on a bus of up to 53 m."),
              std::string::npos)
        << longBus;
    EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", "1000", "--dist", "53"}).ExitStatus, 0);
    EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", "1000", "--dist", "54"}).ExitStatus, 1);

    // An oscillator of 20000 ppm fits nothing, so the answer turns the question round and gives
    // the largest deviation that would fit. The value must be usable as printed: 12315 qualifies
    // and 12316 does not, so it has been rounded down and not to the nearest.
    const ProcessResult oscillator =
        Tool({"recommend", "--mck", "48000000", "--baud", "500", "--dist", "40", "--osc-ppm", "20000"});
    EXPECT_NE(
        oscillator.Out.find("The largest oscillator deviation any configuration takes here is 12315 ppm."),
        std::string::npos)
        << oscillator.Out;
    // The closest is the one that takes the most, not one of the nearest rate that takes less.
    EXPECT_NE(oscillator.Out.find("Oscillator tolerance: ± 1.23 % per node\n"), std::string::npos);
    EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", "500", "--dist", "40", "--osc-ppm", "12315"})
                  .ExitStatus,
              0);
    EXPECT_EQ(Tool({"recommend", "--mck", "48000000", "--baud", "500", "--dist", "40", "--osc-ppm", "12316"})
                  .ExitStatus,
              1);
}

// A decimal point cannot stand in a C name, so the define is named in bit/s, 83333BPS, while the
// comment and the JSON keep 83.333. The word divides by 36 and has 16 quanta: 48000000 / 576 =
// 83333.3 bit/s, an error too small to show in two decimals.
TEST(Rates, DecimalKilobitsForRecommendAndDecode) {
    const ProcessResult c = Tool({"recommend", "--mck", "48000000", "--baud", "83.333", "--format", "c"});
    EXPECT_EQ(c.ExitStatus, 0);
    EXPECT_EQ(
        c.Out.rfind("#define CAN_BR_83333BPS 0x00231741u /* 48000000 Hz, 83.333 kbit/s, 20 m: 16 quanta", 0),
        0U)
        << c.Out;
    const ProcessResult json = Tool({"recommend", "--json", "--mck", "48000000", "--baud", "83.333"});
    EXPECT_EQ(json.Out.rfind(R"({"mck":48000000,"baud":83.333,"dist":20,"ok":true,)", 0), 0U) << json.Out;
    EXPECT_NE(json.Out.find(R"("automatic":"No good result")"),
              std::string::npos); // the window has no answer
    const ProcessResult several = Tool({"recommend", "--mck", "48000000", "--baud", "83.333,125"});
    EXPECT_EQ(Lines(several.Out).front(), "# mck=48000000 baud=83.333 dist=20");
    const ProcessResult decoded = Tool({"decode", "0x00231741", "--mck", "48000000", "--baud", "83.333"});
    EXPECT_EQ(decoded.ExitStatus, 0);
    EXPECT_NE(decoded.Out.find("Bit-rate error: 0.00 % against 83333 bit/s\n"), std::string::npos)
        << decoded.Out;
}

// The word's tolerance is 2 / (2 x (13 x 16 - 2)) = 0.004854, and since the rate is exact all of
// it is left for the oscillator. Without --osc-ppm the report states this budget and passes; with
// it, the stated deviation is checked against the same figure.
TEST(OscillatorBudget, WhatIsLeftUnlessTheOscillatorIsStated) {
    const std::vector<std::string> word = {"decode", "0x00051741", "--mck", "48000000", "--baud", "500"};
    const ProcessResult left = Tool(word);
    EXPECT_EQ(left.ExitStatus, 0);
    EXPECT_NE(left.Out.find(
                  "Oscillator tolerance: ± 0.49 % per node\n"
                  "Oscillator budget: the bit-rate error leaves ± 0.49 %, 4854 ppm, for the oscillator\n"),
              std::string::npos)
        << left.Out;
    std::vector<std::string> json = word;
    json.push_back("--json");
    EXPECT_NE(Tool(json).Out.find(R"("oscillator_budget_ppm":4854,)"), std::string::npos);
    std::vector<std::string> ceramic = word;
    ceramic.insert(ceramic.end(), {"--osc-ppm", "5000"});
    const ProcessResult beyond = Tool(ceramic);
    EXPECT_EQ(beyond.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(beyond.Out);
    // The last line is the suggestion, so the finding is the last but one. The suggested
    // 0x00051732 moves a quantum from PHASE1 to PHASE2, which lifts its limit to SJW's 2 / (20 x
    // 16) = 6250 ppm, enough for 5000. The sample point moves from 14 to 13 of 16 quanta, 81.3 %.
    EXPECT_EQ(
        lines.at(lines.size() - 2),
        "error: oscillator: The bit-rate error of 0.00 % and the oscillator's 5000 ppm (0.50 %) add up to "
        "0.50 %, more than the oscillator tolerance of ± 0.49 % per node (CAN 2.0 / ISO 11898-1); an "
        "oscillator of 4854 ppm or less would fit.");
    // And the nearest word whose larger tolerance takes that oscillator, two fields away, to paste
    // in its place; then recommend's, which differs.
    EXPECT_EQ(lines.back(),
              "note: would-work: At its 48000000 Hz clock CAN_BR 0x00051732, with PHASE1 and PHASE2 "
              "changed, keeps its own rules: 500 kbit/s exactly at 81.3 %; recommend's choice for these "
              "inputs is CAN_BR 0x00071611: 500 kbit/s exactly at 83.3 %.");
    // The deviation is the last argument, so replacing the last element changes the value and
    // keeps the option. At exactly the budget the check must pass: the bound belongs to what fits.
    ceramic.back() = "4854";
    EXPECT_EQ(Tool(ceramic).ExitStatus, 0);
}

// The stated delays reach the findings and leave the calculation alone. At 150 ns per node the
// round trip is 2 x (150 + 110) = 520 ns, 145 ns more than PROPAG's 375, which takes 2 quanta of
// PHASE1, and PROPAG covers (187.5 - 150) / 5.5 = 6 m. Stdout has to stay byte for byte what it
// was with the default delay.
TEST(Delays, StatedDelaysReachTheChecksButNotTheWindowsCalculation) {
    const std::vector<std::string> manual = {"manual",   "--quants", "16", "--mck",
                                             "48000000", "--baud",   "500"};
    const ProcessResult standard = Tool(manual);
    std::vector<std::string> slow = manual;
    slow.insert(slow.end(), {"--node-delay", "150"});
    const ProcessResult stated = Tool(slow);
    EXPECT_EQ(stated.Out, standard.Out); // PROPAG as the window computes it
    EXPECT_NE(
        stated.Err.find(
            "round trip on 20 m with 150 ns loop delay per node and 5.5 ns/m, so the round trip takes 2 "
            "quanta of phase segment 1; the AT91 datasheet's method puts the round trip in PROPAG, "
            "and it covers 6 m of cable at these delays"),
        std::string::npos)
        << stated.Err;
    // A faster cable removes the finding without touching the register: 2 x (80 + 20 x 5) = 360 ns
    // fits in 375 ns, while the default 5.5 ns/m is 5 ns too long.
    const ProcessResult fasterCable = Tool(
        {"decode", "0x00053255", "--mck", "48000000", "--baud", "500", "--dist", "20", "--cable-delay", "5"});
    EXPECT_EQ(fasterCable.Out.find("prop:"), std::string::npos) << fasterCable.Out; // 360 ns within 375 ns
}

// The advice goes to stderr, so the window's own line on stdout is not changed by it. 0x00133777
// keeps the count asked for, 1 + 8 + 8 + 8 = 25 quanta of 20 cycles, sampled after 17 of them,
// 68.0 %.
TEST(Calculate, ManualNamesWhatRecommendFindsWhereTheWindowsSplitFails) {
    const ProcessResult result = Tool({"manual", "--quants", "25", "--mck", "100000000", "--baud", "200"});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Out, "Error: Phase1>7\n"); // the window's line stays as it is
    // The count asked first, the user's pick; then recommend's own choice, which differs.
    EXPECT_EQ(result.Err,
              "at91canbr: note: Phase1>7: the window's split of 25 quanta breaks this limit of the "
              "controller. recommend --quants 25 finds 0x00133777: sample point 68.0 %, "
              "tolerance ± 0.80 % per node, bit-rate error 0.00 %; recommend finds 0x00182772, 20 "
              "quanta.\n");
}

// The kernel takes segments in quanta and not as field values, so the fields 7, 4, 1 and 1 of the
// word appear as prop-seg 8, phase-seg1 5, phase-seg2 2 and sjw 2. The quantum goes in whole
// nanoseconds, 6 / 48 MHz = 125. The interface is can0 until --interface names another.
TEST(Linux, IpAndNetworkdForTheRecommendation) {
    const std::vector<std::string> request = {"recommend", "--mck",  "48000000", "--baud",
                                              "500",       "--dist", "20"};
    std::vector<std::string> ip = request;
    ip.insert(ip.end(), {"--format", "ip"});
    const ProcessResult line = Tool(ip);
    EXPECT_EQ(line.ExitStatus, 0);
    EXPECT_EQ(
        line.Out,
        "# CAN_BR 0x00051741 at 48000000 Hz, 500 kbit/s, 20 m; apply it with the interface down "
        "(ip link set can0 down)\n"
        "ip link set can0 type can tq 125 prop-seg 8 phase-seg1 5 phase-seg2 2 sjw 2 triple-sampling off\n");
    EXPECT_EQ(line.Err, "");
    std::vector<std::string> networkd = request;
    networkd.insert(networkd.end(), {"--format", "networkd", "--interface", "can1"});
    EXPECT_EQ(Tool(networkd).Out,
              "# CAN_BR 0x00051741 at 48000000 Hz, 500 kbit/s, 20 m\n" // networkd takes the link down
              "[Match]\nName=can1\n\n[CAN]\nTimeQuantaNSec=125\nPropagationSegment=8\n"
              "PhaseBufferSegment1=5\nPhaseBufferSegment2=2\nSyncJumpWidth=2\nTripleSampling=no\n");
}

// Where no whole number of nanoseconds leads the kernel back to the register's prescaler, the line
// falls back to the rate and the sample point, and a warning says why. The kernel then chooses the
// split itself, so SJW and the sampling mode are all the line still carries from the word.
TEST(Linux, AboveOneGigahertzSomePrescalersHaveNoWholeNanosecondQuantum) {
    // 3 cycles of 4294967295 Hz are 0.70 ns; a tq of 1 ns gives the kernel a prescaler of 4.
    const ProcessResult result =
        Tool({"decode", "0x00021741", "--mck", "4294967295", "--baud", "500", "--format", "ip"});
    EXPECT_EQ(Lines(result.Out).back(),
              "ip link set can0 type can bitrate 500000 sample-point 0.875 sjw 2 triple-sampling off");
    EXPECT_NE(result.Err.find("warning: no whole-ns tq gives BRP 2 back at 4294967295 Hz"), std::string::npos)
        << result.Err;
    // The networkd form takes the same fallback. This word also has bit 24 set, so the triple
    // sampling must survive the change from explicit segments to a rate.
    const ProcessResult networkd =
        Tool({"decode", "0x01021741", "--mck", "4294967295", "--baud", "500", "--format", "networkd"});
    EXPECT_NE(networkd.Out.find("BitRate=500000\nSamplePoint=87.5%\nSyncJumpWidth=2\nTripleSampling=yes\n"),
              std::string::npos)
        << networkd.Out;
}

// What the kernel refuses is an error of these formats alone: the line is still written, after a
// comment that says so, and the run exits 1.
TEST(Linux, WhatTheAt91CanDriverRefusesIsNamed) {
    // The word has PROPAG 0 and PHASE1 1, thus 1 + 2 = 3 quanta before the sample, one under the
    // driver's lower limit of 4. The register itself can hold this; the limit belongs to the
    // driver.
    const ProcessResult result = Tool({"decode", "0x00051017", "--mck", "48000000", "--format", "ip"});
    EXPECT_NE(
        result.Err.find("error: kernel: tseg1 (PROP + PHASE1) of 3 is outside the at91_can driver's 4..16: "
                        "the kernel refuses it."),
        std::string::npos)
        << result.Err;
    const ProcessResult automatic = Tool({"--mck", "48000000", "--format", "ip"});
    EXPECT_EQ(automatic.ExitStatus, 1);
    // The refusal stands between the heading and the command, as a comment, so it is read by
    // whoever copies the line. The command below is still the word's exact timing, with SJW 3 and
    // not a value the kernel would take.
    EXPECT_EQ(Lines(automatic.Out)[1],
              "# sjw of 3 is longer than phase-seg1 2: kernels from 6.3 on refuse it.");
    EXPECT_EQ(
        Lines(automatic.Out)[2],
        "ip link set can0 type can tq 250 prop-seg 2 phase-seg1 2 phase-seg2 3 sjw 3 triple-sampling off");
    EXPECT_NE(
        automatic.Err.find("error: kernel: sjw of 3 is longer than phase-seg1 2: kernels from 6.3 on refuse "
                           "it."),
        std::string::npos);
    // The same calculation without the ip format exits 0, which shows that the exit 1 above came
    // from the kernel's limits and not from the register's own findings.
    EXPECT_EQ(Tool({"--mck", "48000000"}).ExitStatus,
              0); // the other formats do not judge the kernel's limits
    // The quantum's length needs a clock, so this format cannot work from the word alone, although
    // decode in text can.
    EXPECT_EQ(Tool({"decode", "0x00051741", "--format", "ip"}).Err,
              "at91canbr: decode --format ip needs --mck: ip and systemd-networkd take the quantum in ns\n");
}

// The fixtures are written by hand from the fields iproute2 prints; see tests/fixtures/iplink/README.
std::string Fixture(const char* name) { return std::string(AT91_FIXTURES) + "/iplink/" + name; }

// The older dump has no brp, so the prescaler has to be recovered from the quantum and the clock,
// and it comes out as the register's 5. The rate in a dump is the one the kernel reached: judging
// it against itself would find no error, so the rate checks are skipped with a note until --baud
// states what was wanted.
TEST(FromIp, JudgesTheTimingEachInterfaceRunsWith) {
    const ProcessResult old = Tool({"decode", "--from-ip", Fixture("old-iproute2.json"), "--dist", "20"});
    EXPECT_EQ(old.ExitStatus, 0) << old.Out;
    EXPECT_EQ(Lines(old.Out).front(), "CAN_BR: 0x01051741"); // brp from tq and clock, SMP from ctrlmode
    EXPECT_EQ(Lines(old.Out).back(),
              "note: rate checks skipped: can0 reports the rate the kernel reached, 500000 "
              "bit/s, not the one asked for; --baud gives the nominal rate");

    // can1's mcp251x is not the AT91's controller: its timing is not judged by the AT91's rules.
    const ProcessResult newer = Tool({"decode", "--from-ip", Fixture("new-iproute2.json"), "--baud", "500"});
    EXPECT_EQ(newer.ExitStatus, 1); // the window's default on can0 breaks the SJW rule
    const std::vector<std::string> lines = Lines(newer.Out);
    EXPECT_EQ(lines[0], "# can0");
    EXPECT_EQ(lines[1], "CAN_BR: 0x000B2112");
    EXPECT_EQ(newer.Out.find("can1"), std::string::npos) << newer.Out;
    EXPECT_EQ(Lines(newer.Err).front(),
              "at91canbr: note: skipped can1: driven by mcp251x, not at91_can, sja1000 or m_can");
    EXPECT_EQ(newer.Out.find("rate checks skipped"), std::string::npos);

    // A dash reads the dump from standard input, which lets it be piped from the ip command. In
    // JSON the skipped checks are listed under remarks and the object begins with the interface,
    // since a dump may hold several.
    ProcessOptions fromStdin;
    fromStdin.StdinPath = Fixture("old-iproute2.json");
    const ProcessResult json = RunProcess(AT91CANBR_PATH, {"decode", "--from-ip", "-", "--json"}, fromStdin);
    EXPECT_EQ(json.Out.rfind(R"({"interface":"can0","mck":48000000,"baud":null,)", 0), 0U) << json.Out;
    EXPECT_NE(json.Out.find(R"("remarks":["note: rate checks skipped)"), std::string::npos);
}

// Linux allows a control character in a link's name: such a link is skipped, its name shown
// escaped, so that a dump cannot move the terminal's cursor or put a line into what is written.
TEST(FromIp, ALinkNamedWithAControlCharacterIsSkippedAndShownEscaped) {
    std::ifstream fixture(Fixture("new-iproute2.json"));
    std::string dump((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    const std::size_t at = dump.find(R"("ifname": "can0")");
    ASSERT_NE(at, std::string::npos);
    // The text replaced is 16 characters long: the quoted key, a colon, a space and the quoted
    // name. The new name holds the JSON escape for the control character, so the character itself
    // comes into being when the tool parses the dump.
    dump.replace(at, 16, R"("ifname": "can0\u001b[2J")");
    const std::string file = testing::TempDir() + "/escape-link.json";
    std::ofstream(file) << dump;
    const ProcessResult result = Tool({"decode", "--from-ip", file, "--baud", "500"});
    // Neither stream may carry the raw control byte. The message must show it spelled out as a
    // backslash, x1b and the rest of the name, and it is looked for in both streams together
    // because the test does not fix which one takes it.
    EXPECT_EQ(result.Err.find('\x1b'), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out.find('\x1b'), std::string::npos) << result.Out;
    EXPECT_NE((result.Out + result.Err)
                  .find("can0\\x1b[2J: a name with a control character, which the tool does not write"),
              std::string::npos)
        << result.Out << result.Err;
}

// The refusal names each link with the reason it was passed over, so that a dump of the wrong
// machine or driver explains itself. These inputs are wrong as a whole, hence exit 2 as for a
// usage error, and stdout stays empty so that a redirected file holds no half of an answer.
TEST(FromIp, ALinkThatIsNotCanOrJsonThatBreaksIsRefusedWithNothingWritten) {
    const ProcessResult notCan = Tool({"decode", "--from-ip", Fixture("not-can.json")});
    EXPECT_EQ(notCan.ExitStatus, 2);
    EXPECT_EQ(notCan.Out, "");
    EXPECT_EQ(notCan.Err, "at91canbr: --from-ip: no CAN link in the input, of 2 links: lo: not a CAN link "
                          "(loopback); eth0: not a CAN link (ether)\n");
    // CAN links of other drivers only: each is named with its reason, and nothing is written.
    const ProcessResult otherDrivers =
        Tool({"decode", "--from-ip", Fixture("mcp251x-only.json"), "--format", "ip"});
    EXPECT_EQ(otherDrivers.ExitStatus, 2);
    EXPECT_EQ(otherDrivers.Out, "");
    EXPECT_EQ(
        otherDrivers.Err,
        "at91canbr: --from-ip: no CAN link of the at91_can, sja1000 or m_can driver in the input, of 3 "
        "links: "
        "lo: not a CAN link (loopback); can2: driven by mcp251x, not at91_can, sja1000 or m_can; can3: a CAN "
        "link whose driver is not named (no bittiming_const.name)\n");
    // Broken JSON is reported by its byte offset, the one position that holds whatever the line
    // layout of the dump.
    const ProcessResult malformed = Tool({"decode", "--from-ip", Fixture("malformed.json")});
    EXPECT_EQ(malformed.ExitStatus, 2);
    EXPECT_EQ(malformed.Out, "");
    EXPECT_EQ(malformed.Err, "at91canbr: --from-ip: not valid JSON at byte 92\n");
    // Worded as a bus file that cannot be read is.
    EXPECT_EQ(Tool({"decode", "--from-ip", Fixture("missing.json")}).Err,
              "at91canbr: " + Fixture("missing.json") + ": cannot read it: No such file or directory\n");
}

// The whole of `ip -details -json link show`: every CAN link judged and named, each other link
// skipped with a note, and a CAN link never set up a note rather than a failure.
TEST(FromIp, AWholeDumpJudgesEveryCanLink) {
    // One link that can be judged is enough for the run to succeed. The other three are skipped
    // with notes on stderr, in the dump's order, and the result still carries the heading # can0,
    // because the dump held more links than one.
    const ProcessResult dump = Tool({"decode", "--from-ip", Fixture("whole-dump.json"), "--baud", "500"});
    EXPECT_EQ(dump.ExitStatus, 0) << dump.Err;
    EXPECT_EQ(Lines(dump.Out)[0], "# can0");
    EXPECT_EQ(Lines(dump.Out)[1], "CAN_BR: 0x00051741");
    EXPECT_EQ(dump.Err, "at91canbr: note: skipped lo: not a CAN link (loopback)\n"
                        "at91canbr: note: skipped eth0: not a CAN link (ether)\n"
                        "at91canbr: note: skipped can1: a CAN link whose bit timing was never set\n");
    // A link's name with a control character is skipped, and stands in the message escaped.
    const std::string broken = R"([{"ifname":"can\u001b0","linkinfo":{"info_kind":"can","info_data":)"
                               R"({"clock":48000000,"bittiming_const":{"name":"at91_can"},)"
                               R"("bittiming":{"bitrate":500000,"brp":6,"prop_seg":9}}}}])";
    const std::string file = testing::TempDir() + "broken-link.json";
    std::ofstream(file) << broken;
    EXPECT_EQ(
        Tool({"decode", "--from-ip", file}).Err,
        "at91canbr: --from-ip: no CAN link of the at91_can, sja1000 or m_can driver in the input, of 1 link: "
        "can\\x1b0: a "
        "name with a control character, which the tool does not write\n");
}

// Pasted as printed, each link's lines must set that link, with that link's timing.
TEST(FromIp, EachLinksLinesNameItsOwnInterface) {
    // The two links differ in prescaler and sampling: 6 cycles make 125 ns and 12 make 250 ns, and
    // the second has bit 24 set. A line that took its timing or its interface from the other link
    // would show in at least one of these values, also in the down command inside the comment.
    const ProcessResult ip = Tool({"decode", "--from-ip", Fixture("two-at91.json"), "--format", "ip"});
    EXPECT_EQ(ip.ExitStatus, 0) << ip.Err;
    EXPECT_EQ(
        ip.Out,
        "# CAN_BR 0x00051741 at 48000000 Hz; apply it with the interface down (ip link set can0 down)\n"
        "ip link set can0 type can tq 125 prop-seg 8 phase-seg1 5 phase-seg2 2 sjw 2 triple-sampling off\n"
        "\n"
        "# CAN_BR 0x010B1741 at 48000000 Hz; apply it with the interface down (ip link set can1 down)\n"
        "ip link set can1 type can tq 250 prop-seg 8 phase-seg1 5 phase-seg2 2 sjw 2 triple-sampling on\n");

    // One .network file applies to every name it matches: each link gets a file of its own.
    const std::string folder = testing::TempDir() + "networkd-per-link";
    // Files left by an earlier run would let the comparison pass without the tool writing
    // anything, so the folder goes first. The tool has to create it again itself.
    std::filesystem::remove_all(folder);
    const ProcessResult networkd =
        Tool({"decode", "--from-ip", Fixture("two-at91.json"), "--format", "networkd", "--output", folder});
    EXPECT_EQ(networkd.ExitStatus, 0) << networkd.Err;
    EXPECT_EQ(networkd.Out, "");
    // Reads a whole file of the folder as text. A file that does not exist gives an empty string,
    // which then fails the comparison with a readable difference instead of stopping the test.
    auto file = [&](const char* name) {
        std::ostringstream text;
        text << std::ifstream(folder + "/" + name).rdbuf();
        return text.str();
    };
    EXPECT_EQ(file("80-can0.network"),
              "# CAN_BR 0x00051741 at 48000000 Hz\n"
              "[Match]\nName=can0\n\n[CAN]\nTimeQuantaNSec=125\nPropagationSegment=8\nPhaseBufferSegment1=5\n"
              "PhaseBufferSegment2=2\nSyncJumpWidth=2\nTripleSampling=no\n");
    EXPECT_EQ(file("80-can1.network"),
              "# CAN_BR 0x010B1741 at 48000000 Hz\n"
              "[Match]\nName=can1\n\n[CAN]\nTimeQuantaNSec=250\nPropagationSegment=8\nPhaseBufferSegment1=5\n"
              "PhaseBufferSegment2=2\nSyncJumpWidth=2\nTripleSampling=yes\n");
}

// Files under --output: a symbolic link planted in the folder is refused and left as it is, and a
// write that fails (here the file-size limit, with SIGXFSZ ignored) leaves the file that was there
// whole, with no temporary file left beside it.
TEST(Output, NeverWritesThroughALinkNorLeavesAFileHalfWritten) {
    const std::filesystem::path folder = testing::TempDir() + "output-safety";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path precious = folder / "precious.txt";
    std::ofstream(precious) << "keep me\n";
    // The link carries exactly the name the tool will want for can0, so opening that path for
    // writing would empty precious.txt. The folder and the target are made fresh so that the
    // outcome depends on this run alone.
    std::filesystem::create_symlink(precious, folder / "80-can0.network");
    const std::vector<std::string> networkd = {"decode",   "--from-ip", Fixture("two-at91.json"), "--format",
                                               "networkd", "--output",  folder.string()};
    const ProcessResult linked = Tool(networkd);
    // A refused link counts as output that could not be written, exit 3, and not as a usage error.
    // The target must keep its text and the link must still be a link, since replacing it would
    // also destroy something the user had put there.
    EXPECT_EQ(linked.ExitStatus, 3);
    EXPECT_NE(linked.Err.find("80-can0.network: a symbolic link: refused"), std::string::npos) << linked.Err;
    std::ostringstream kept;
    kept << std::ifstream(precious).rdbuf();
    EXPECT_EQ(kept.str(), "keep me\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "80-can0.network"));

    // A picture of some kilobytes, against a limit of one.
    const std::string bus = testing::TempDir() + "/loose-limited.toml";
    // The 20000 ppm of the second node make its pair sample a wrong bit, which is what makes
    // simulate draw that pair into a file of its own. Without a failing pair the write under test
    // might not take place.
    std::ofstream(bus)
        << "bitrate_bps = 500000\nlength_m = 20\n"
           "[[node]]\nname = \"gateway\"\nmck_hz = 48000000\ncan_br = 0x00051741\n"
           "[[node]]\nname = \"loose\"\nquanta = 16\nprop = 7\nphase1 = 6\nphase2 = 2\nsjw = 1\n"
           "osc_ppm = 20000\n";
    const std::filesystem::path picture = folder / "gateway_to_loose.svg";
    std::ofstream(picture) << "the picture of before\n";
    // Ignoring the signal makes a write over the limit return an error instead of killing the
    // process, and the tool inherits both the limit and the ignored signal through exec. Because
    // exec replaces the shell, the exit status seen is the tool's own.
    std::string command = "trap '' XFSZ; ulimit -f 1; exec '" + std::string(AT91CANBR_PATH) + "' simulate '" +
                          bus + "' --format svg --output '" + folder.string() + "'";
    const ProcessResult limited = RunProcess("/bin/sh", {"-c", command});
    EXPECT_EQ(limited.ExitStatus, 3) << limited.Err;
    EXPECT_NE(limited.Err.find("gateway_to_loose.svg: File too large"), std::string::npos) << limited.Err;
    std::ostringstream after;
    after << std::ifstream(picture).rdbuf();
    // The earlier picture must survive byte for byte. That holds only if the new one is written
    // elsewhere and put in place once complete; truncating the old file first would fail here.
    EXPECT_EQ(after.str(), "the picture of before\n");
    // A temporary file would show as a name that starts with a dot. The folder also holds the
    // files of the first half of the test, whose names do not, so the loop may look at everything
    // in it.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path() << " left behind";
}

// Pairs whose names meet as file names, even with their nodes' numbers, each get a file of their own.
TEST(Output, PairsWhoseNamesMeetAsFileNamesEachGetAFile) {
    const std::string bus = testing::TempDir() + "/meeting-names.toml";
    std::ofstream file(bus);
    file << "bitrate_bps = 500000\nlength_m = 20\n";
    // SJW of 1 quantum takes back less than 4000 ppm drift apart: every pair fails.
    for (const char* name : {"a_", "b", "a.", "b_3_2"})
        file << "[[node]]\nname = \"" << name
             << "\"\nmck_hz = 48000000\ncan_br = 0x00050741\nosc_ppm = 4000\n";
    file.close();
    const std::filesystem::path folder = testing::TempDir() + "meeting-names";
    std::filesystem::remove_all(folder);
    const ProcessResult result = Tool({"simulate", bus, "--format", "svg", "--output", folder.string()});
    EXPECT_EQ(result.ExitStatus, 1) << result.Err;
    const ProcessResult text = Tool({"simulate", bus, "--json"});
    // The files are counted and their names left open, because the rule for telling them apart may
    // change. What has to hold is that no picture replaced another.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    std::size_t wrongPairs = 0;
    // A pair without a wrong sample has an empty list, so looking for the bracket followed by a
    // brace counts just the pairs that fail. Four nodes make 4 x 3 = 12 ordered pairs, and all of
    // them have to fail for the collisions to occur.
    for (std::size_t at = text.Out.find(R"("wrong":[{)"); at != std::string::npos;
         at = text.Out.find(R"("wrong":[{)", at + 1))
        ++wrongPairs;
    EXPECT_EQ(wrongPairs, 12U);
    EXPECT_EQ(files, wrongPairs);
}

// A dump of an at91_can, an m_can (CAN FD) and an sja1000 link: each is read into the register
// its driver writes from the dump's timing (the drivers' own arithmetic below), judged by its
// controller's rules at its own --baud, and written in that controller's form.
TEST(FromIp, EachDriversLinkIsJudgedByItsOwnRulesAtItsOwnRate) {
    const std::string dump = Fixture("three-drivers.json");
    // drivers/net/can/m_can/m_can.c and sja1000/sja1000.c, m_can_set_bittiming and
    // sja1000_set_bittiming, from the dump's brp, sjw, prop_seg + phase_seg1 and phase_seg2.
    const std::uint32_t nbtp = ((1U - 1) << 16) | ((10U - 1) << 25) | ((69U + 70U - 1) << 8) | (20U - 1);
    const std::uint32_t btr0 = ((2U - 1) & 0x3f) | (((1U - 1) & 0x3) << 6);
    const std::uint32_t btr1 = ((6U + 7U - 1) & 0xf) | (((2U - 1) & 0x7) << 4) | 0x80; // TRIPLE-SAMPLING
    // A bare --baud holds for the links that have none of their own, and NAME=RATE sets one
    // link's. That is how can0 is judged at 500 and the other two at 250 in one run.
    const ProcessResult json = Tool(
        {"decode", "--from-ip", dump, "--baud", "500", "--baud", "can1=250", "--baud", "can2=250", "--json"});
    EXPECT_EQ(json.ExitStatus, 0) << json.Err;
    const std::vector<std::string> lines = Lines(json.Out);
    ASSERT_EQ(lines.size(), 3U) << json.Out;
    EXPECT_EQ(lines[0].rfind(R"({"interface":"can0","mck":48000000,"baud":500,"dist":null,"ok":true,)", 0),
              0U)
        << lines[0];
    // This register has no field for a propagation segment, so the dump's 69 and 70 quanta reach
    // it as one TSEG1 of 139. With 1 and 20 more that makes the 160 quanta checked here, and
    // 40000000 / 160 = 250000 bit/s.
    EXPECT_EQ(lines[1].rfind(R"({"interface":"can1","mck":null,"controller":"mcan","clock_hz":40000000,)"
                             R"("baud":250,"dist":null,"ok":true,"quants":160,"registers":{"nbtp":)" +
                                 std::to_string(nbtp) + "},",
                             0),
              0U)
        << lines[1];
    EXPECT_NE(
        lines[1].find("note: can-fd: can1: a CAN FD link: its nominal timing is judged as classical CAN's"),
        std::string::npos);
    // The SJA1000's crystal is twice the clock its driver reports.
    EXPECT_EQ(lines[2].rfind(R"({"interface":"can2","mck":null,"controller":"sja1000","clock_hz":16000000,)"
                             R"("baud":250,"dist":null,"ok":true,"quants":16,"registers":{"btr0":)" +
                                 std::to_string(btr0) + R"(,"btr1":)" + std::to_string(btr1) + "},",
                             0),
              0U)
        << lines[2];

    const ProcessResult ip = Tool({"decode", "--from-ip", dump, "--baud", "500", "--baud", "can1=250",
                                   "--baud", "can2=250", "--format", "ip"});
    EXPECT_EQ(ip.ExitStatus, 0) << ip.Err;
    const std::vector<std::string> commands = Lines(ip.Out);
    // Three links take a comment and a command each, with two blank lines between them: 8 lines.
    // The second link's pair is at 3 and 4, the third's at 6 and 7.
    ASSERT_EQ(commands.size(), 8U) << ip.Out;
    EXPECT_EQ(commands[3].rfind("# M_CAN NBTP 0x12008A13 at 40000000 Hz, 250 kbit/s;", 0), 0U) << commands[3];
    // The split is written from the register, not from the dump: the 139 quanta before the sample
    // come out as 1 + 138 where the dump had 69 + 70. The sample point and the register written
    // from it are the same, since only the sum reaches the hardware.
    EXPECT_EQ(commands[4], "ip link set can1 type can tq 25 prop-seg 1 phase-seg1 138 phase-seg2 20 sjw 10 "
                           "triple-sampling off");
    EXPECT_EQ(commands[6].rfind("# SJA1000 BTR0 0x01 BTR1 0x9C at 16000000 Hz, 250 kbit/s;", 0), 0U)
        << commands[6];
    EXPECT_EQ(commands[7], "ip link set can2 type can tq 250 prop-seg 1 phase-seg1 12 phase-seg2 2 sjw 1 "
                           "triple-sampling on");

    // One rate for all puts the 250 kbit/s links 50 % off; a named rate alone leaves the others
    // unjudged for their rate; a name the dump lacks is refused.
    EXPECT_EQ(Tool({"decode", "--from-ip", dump, "--baud", "500"}).ExitStatus, 1);
    // A rate for one link leaves the others without one: their baud is null and their rate checks
    // are skipped with a remark, and the run still succeeds because nothing it judged was wrong.
    const ProcessResult named = Tool({"decode", "--from-ip", dump, "--baud", "can1=250", "--json"});
    EXPECT_EQ(named.ExitStatus, 0) << named.Err;
    const std::vector<std::string> judged = Lines(named.Out);
    ASSERT_EQ(judged.size(), 3U);
    EXPECT_NE(judged[0].find(R"("baud":null,)"), std::string::npos);
    EXPECT_NE(judged[1].find(R"("baud":250,)"), std::string::npos);
    EXPECT_NE(judged[2].find("rate checks skipped: can2"), std::string::npos);
    // A misspelt link name would otherwise leave the wanted link unjudged without a word, so it is
    // refused. A named rate beside a plain word is refused as well, since there is no link for the
    // name to mean.
    const ProcessResult missing = Tool({"decode", "--from-ip", dump, "--baud", "can9=250"});
    EXPECT_EQ(missing.ExitStatus, 2);
    EXPECT_EQ(missing.Err, "at91canbr: --baud can9=250: the dump has no link of that name to judge\n");
    EXPECT_EQ(Tool({"decode", "0x00051741", "--baud", "can1=250"}).ExitStatus, 2);

    // An M_CAN core before 3.1 shows its driver's other limits: its tseg1 of 139 is beyond them.
    std::ifstream fixture(dump);
    std::string older((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    const std::string limits31 = R"("name": "m_can", "tseg1": {"min": 2, "max": 256})";
    // The fixture must still contain the limits in just this spelling, or the replacement below
    // would have nothing to change. The assertion stops the test there instead of letting it pass
    // or fail on an unchanged dump.
    ASSERT_NE(older.find(limits31), std::string::npos);
    older.replace(older.find(limits31), limits31.size(), R"("name": "m_can", "tseg1": {"min": 2, "max": 64})");
    const std::string olderFile = testing::TempDir() + "/m_can-3.0.json";
    std::ofstream(olderFile) << older;
    const ProcessResult refused = Tool({"decode", "--from-ip", olderFile, "--baud", "250", "--format", "ip"});
    EXPECT_EQ(refused.ExitStatus, 1);
    EXPECT_NE(refused.Out.find("# tseg1 of 139 is outside the m_can driver's 2..64: the kernel refuses it.\n"),
              std::string::npos)
        << refused.Out;
}

// One judged link takes --interface, for both formats; a dump that names its links keeps them.
TEST(FromIp, InterfaceRenamesTheOneLinkThereIs) {
    // The name is replaced wherever it occurs, in the command as well as in the comment that says
    // how to take the link down. A leftover can0 in either would have the user act on two
    // different interfaces.
    for (const char* format : {"ip", "networkd"}) {
        SCOPED_TRACE(format);
        const ProcessResult one = Tool(
            {"decode", "--from-ip", Fixture("whole-dump.json"), "--format", format, "--interface", "can7"});
        EXPECT_EQ(one.ExitStatus, 0) << one.Err;
        if (std::string(format) == "ip")
            EXPECT_NE(one.Out.find("(ip link set can7 down)"), std::string::npos) << one.Out;
        EXPECT_NE(one.Out.find(std::string(format) == "ip" ? "ip link set can7 type can" : "Name=can7\n"),
                  std::string::npos)
            << one.Out;
        EXPECT_EQ(one.Out.find("can0"), std::string::npos) << one.Out;
    }
}

// A run that would give one interface several timings, or name a link that a shell would misread,
// is refused before anything is written.
TEST(FromIp, LinesThatWouldSetTheWrongInterfaceAreRefused) {
    const std::string unsafe = testing::TempDir() + "unsafe-name.json";
    std::ofstream(unsafe)
        << R"([{"ifname":"can0;reboot","linkinfo":{"info_kind":"can","info_data":)"
           R"({"clock":48000000,"bittiming_const":{"name":"at91_can"},"bittiming":)"
           R"({"bitrate":500000,"brp":6,"prop_seg":8,"phase_seg1":5,"phase_seg2":2,"sjw":2}}}}])";
    // Each case is a run that would otherwise produce lines the user could paste or install, so
    // all three results are compared: exit 2, an empty stdout and the whole message, which ends in
    // what to do instead.
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        const char* Err;
    } cases[] = {
        {"two links in one networkd file",
         {"decode", "--from-ip", Fixture("two-at91.json"), "--format", "networkd"},
         "at91canbr: several links need --output DIR, one 80-<interface>.network file each\n"},
        {"interface over two ip links",
         {"decode", "--from-ip", Fixture("two-at91.json"), "--format", "ip", "--interface", "can7"},
         "at91canbr: --interface renames the lines of one link, and the dump names its 2 links (can0, can1): "
         "leave --interface out\n"},
        {"interface over two networkd links",
         {"decode", "--from-ip", Fixture("two-at91.json"), "--format", "networkd", "--interface", "can7",
          "--output", testing::TempDir() + "refused"},
         "at91canbr: --interface renames the lines of one link, and the dump names its 2 links (can0, can1): "
         "leave --interface out\n"},
        {"two rates for one interface",
         {"recommend", "--mck", "48000000", "--baud", "500,250", "--format", "networkd"},
         "at91canbr: --format networkd sets one timing on one interface, and this run gives several: give "
         "one "
         "value each of --mck, --baud and --dist\n"},
        {"two ranks for one interface",
         {"recommend", "--mck", "48000000", "--baud", "500", "--count", "2", "--format", "networkd"},
         "at91canbr: --format networkd sets one timing on one interface, and this run gives several: give "
         "--count 1\n"},
        {"two clocks for one interface",
         {"decode", "0x00051741", "--mck", "48000000,24000000", "--format", "networkd"},
         "at91canbr: --format networkd sets one timing on one interface, and this run gives several: give "
         "one "
         "value each of --mck, --baud and --dist\n"},
        {"a link name a shell would split",
         {"decode", "--from-ip", unsafe, "--format", "ip"},
         "at91canbr: --from-ip: the link can0;reboot cannot go into a command line: its name is not a Linux "
         "interface name: 1 to 15 letters, digits, '.', '_' or '-'; --interface names it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProcessResult result = Tool(c.Arguments);
        EXPECT_EQ(result.ExitStatus, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.Err);
    }
    // The refused run had --output, and it must fail before the folder is made. Finding the folder
    // here would mean that the check came after the first step of writing.
    EXPECT_FALSE(std::filesystem::exists(testing::TempDir() + "refused"));
}

// The bus of the manual page serves as a fixture, so the numbers in these tests are also those its
// readers see. Changing that file means working through the expectations of the network and
// simulate tests again.
std::string DocsBus() { return std::string(AT91_SOURCE_DIR) + "/docs/bus.toml"; }

// The findings' lines of `lines`, each with the lines it was wrapped onto joined back to it; a
// picture's text elements are its lines.
std::vector<std::string> FindingLines(const std::vector<std::string>& lines, std::string_view prefix = {}) {
    std::vector<std::string> findings;
    // The lines are copied one by one because each is cut down on the way: first to the content of
    // a text element, if it is one, then by the program's prefix. After that the picture, the
    // report and stderr look alike to the rest of the loop.
    for (std::string line : lines) {
        if (const std::size_t text = line.find("\">");
            line.rfind("<text", 0) == 0 && text != std::string::npos)
            line = line.substr(text + 2, line.rfind("</text>") - text - 2);
        if (!prefix.empty() && line.rfind(prefix, 0) == 0)
            line.erase(0, prefix.size());
        // A finding starts with its severity at the first column. An indented line that is not
        // blank continues the finding before it and is joined with one space, so wrapping at 80
        // columns does not count as a difference between formats.
        const bool finding =
            line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0 || line.rfind("note: ", 0) == 0;
        if (finding)
            findings.push_back(line);
        else if (!findings.empty() && line.rfind("  ", 0) == 0 &&
                 line.find_first_not_of(' ') != std::string::npos)
            findings.back() += " " + line.substr(line.find_first_not_of(' '));
        else if (!findings.empty())
            findings.push_back(""); // a line of something else ends the run of findings
    }
    // The empty entries only marked where a run of findings ended, so that a later indented line
    // is not joined to a finding it does not belong to. They go before the lists are compared.
    std::erase(findings, "");
    return findings;
}

// One finding, one line, in one order: the text, the picture and the ip lines' stderr say a bus's
// findings alike, the node after the id.
// What a node's name holds reaches C only inside a comment it cannot end, and two names that give
// one C name are refused by --format c alone, naming both.
TEST(Network, ANamesTextCannotBreakTheCOrDefineOneNameTwice) {
    // The name tries to end the comment and start a directive. In the identifier it is put in
    // capitals with an underscore for each character C does not allow, and in the comment a space
    // parts the star from the slash, so neither the end nor the start of a comment survives.
    const std::string file = testing::TempDir() + "/names.toml";
    std::ofstream(file) << "bitrate_bps = 500000\nlength_m = 20\n"
                           "[[node]]\nname = \"gw */ #error x /*\"\nmck_hz = 48000000\n";
    const ProcessResult c = Tool({"network", file, "--format", "c"});
    EXPECT_EQ(c.ExitStatus, 0) << c.Err;
    const std::vector<std::string> lines = Lines(c.Out);
    EXPECT_EQ(lines.back().rfind(
                  "#define CAN_BR_GW_____ERROR_X___ 0x00051741u /* gw * / #error x / *: 48000000 Hz,", 0),
              0U)
        << c.Out;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("*/"), line.size() - 2) << "one comment a line, closed once at its end: " << line;

    // Both names turn into GW_1, and a header that defined CAN_BR_GW_1 twice would be rejected or,
    // worse, use the wrong node's value. The last run shows the bus itself is valid: the clash
    // belongs to the C names alone.
    const std::string clash = testing::TempDir() + "/clash.toml";
    std::ofstream(clash) << "bitrate_bps = 500000\nlength_m = 20\n"
                            "[[node]]\nname = \"gw-1\"\nmck_hz = 48000000\n"
                            "[[node]]\nname = \"gw_1\"\nmck_hz = 48000000\n";
    const ProcessResult refused = Tool({"network", clash, "--format", "c"});
    EXPECT_EQ(refused.ExitStatus, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "at91canbr: nodes 'gw-1' and 'gw_1' both give the C name CAN_BR_GW_1: name them "
                           "apart for --format c\n");
    EXPECT_EQ(Tool({"network", clash}).ExitStatus, 0) << "other formats take the bus";
}

// A printable name that each format would take for its own syntax if it were not escaped: every
// format writes it as text where it stands, and no line of its own comes from it.
TEST(Network, AHostileNameIsTextInEveryFormat) {
    const std::string file = testing::TempDir() + "/hostile.toml"; // name: a<b&c"d]]> */ $(reboot); `x` %s
    std::ofstream(file)
        << "bitrate_bps = 500000\nlength_m = 20\n[[node]]\nname = \"a<b&c\\\"d]]> */ $(reboot); `x` "
           "%s\"\nmck_hz = 48000000\n[[node]]\nname = \"x\"\nmck_hz = 48000000\n";
    // Runs the same bus in the given format and keeps stdout alone. What the run exits with does
    // not matter in this test, only where the name's characters end up.
    const auto out = [&](const char* format) { return Tool({"network", file, "--format", format}).Out; };
    for (const std::string& line : Lines(out("ip")))
        EXPECT_TRUE(line.empty() || line.rfind("# ", 0) == 0 || line.rfind("ip link set ", 0) == 0) << line;
    for (const std::string& line : Lines(out("c"))) {
        EXPECT_EQ(line.find("*/"), line.size() - 2) << line;
        EXPECT_EQ(line.find("/*"), line.rfind("/*")) << line;
    }
    const std::string svg = out("svg");
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
    // XML needs the angle brackets, the ampersand and the quote replaced; JSON below needs just
    // the quote escaped, and the text report takes the name as it is. The dollar, the backquotes
    // and %s must come through unchanged, which shows that neither a shell nor a format string has
    // read them.
    EXPECT_NE(svg.find("a&lt;b&amp;c&quot;d]]&gt; */ $(reboot); `x` %s"), std::string::npos) << svg;
    EXPECT_NE(out("json").find(R"("name":"a<b&c\"d]]> */ $(reboot); `x` %s")"), std::string::npos);
    EXPECT_NE(Tool({"network", file}).Out.find("a<b&c\"d]]>"), std::string::npos);
}

TEST(Network, EveryFormatSaysAFindingTheSameWay) {
    const std::vector<std::string> text = FindingLines(Lines(Tool({"network", DocsBus()}).Out));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front().rfind("error: sjw: legacy: SJW is 3 quanta", 0), 0U) << text.front();
    std::vector<std::string> svg = FindingLines(Lines(Tool({"network", DocsBus(), "--format", "svg"}).Out));
    // The entities are turned back into characters first, so that the comparison is about the
    // wording and not about XML. The inner loop replaces one occurrence at a time until none is
    // left.
    for (std::string& line : svg) // the picture writes XML's entities
        for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}})
            for (std::size_t at; (at = line.find(entity)) != std::string::npos;)
                line.replace(at, std::string_view(entity).size(), character);
    EXPECT_EQ(svg, text);
    std::vector<std::string> ip =
        FindingLines(Lines(Tool({"network", DocsBus(), "--format", "ip"}).Err), "at91canbr: ");
    // The kernel's findings are particular to the ip format, as they judge the command and not the
    // bus. They are dropped before the comparison, which is then a comparison of the whole lists,
    // order included.
    std::erase_if(ip, [](const std::string& line) { return line.find(": kernel: ") != std::string::npos; });
    EXPECT_EQ(ip, text);
    // A link read from ip stands after the id as a node does.
    const ProcessResult link =
        Tool({"decode", "--from-ip", Fixture("two-at91.json"), "--format", "ip", "--baud", "500"});
    EXPECT_NE(link.Err.find("at91canbr: error: rate: can1: The real bit rate of 250000.0 bit/s"),
              std::string::npos)
        << link.Err;
}

TEST(Network, TheManualPagesBusFailsForItsOwnReasons) {
    // The gateway's figures follow from each other. Its tolerance is 2 / (2 x (13 x 16 - 2)) =
    // 0.4854 %, twice that is the 0.971 % allowed between a pair, and what the sensor's 0.51 %
    // leaves, halved per node, is the 0.23 in the last column.
    const ProcessResult result = Tool({"network", DocsBus()});
    EXPECT_EQ(result.ExitStatus, 1);
    const std::vector<std::string> lines = Lines(result.Out);
    EXPECT_EQ(lines[0], "   Node   Kind    Register  Quanta  SP %  Err %  Tol %  Left %");
    EXPECT_EQ(lines[1], "gateway   at91  0x00051741      16  87.5   0.00   0.49    0.23  chosen");
    EXPECT_EQ(lines[2], "  worst pair: from sensor, 0.51 % mutual deviation, 0.971 % allowed");
    EXPECT_EQ(lines.back(), "The bus does not work at 40 m: see the errors above.");
    EXPECT_NE(result.Out.find("error: round-trip: legacy: The 770.0 ns round trip on 40 m"),
              std::string::npos);
    EXPECT_NE(
        result.Out.find("error: oscillator: sensor: The bit-rate error of 0.00 % and the oscillator's\n"
                        "  5000 ppm (0.50 %) add up to 0.50 %, more than the oscillator tolerance of\n"
                        "  ± 0.31 % per node (CAN 2.0 / ISO 11898-1); an oscillator of 3125 ppm or less\n"
                        "  would fit.\n"),
        std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("error: sjw: legacy: SJW is 3 quanta"), std::string::npos);
    // The suggested oscillator is the receiver's allowance less the other node's share. The sensor
    // may differ by 6250 ppm in all, and legacy takes 6700 - 5000 = 1700 of them, so 4550 are
    // left. The opposite sentence says that no change at legacy's end would do.
    EXPECT_NE(
        result.Out.find("error: pair: sensor cannot follow legacy: 0.67 % mutual deviation, more than the\n"
                        "  0.625 % sensor allows (2 x ± 0.3125 %; CAN 2.0 / ISO 11898-1). It would fit\n"
                        "  with sensor's oscillator at 4550 ppm or less, the other held. No oscillator of\n"
                        "  legacy's would make it fit.\n"),
        std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("sample point nearest 87.5 % (CiA DS 102's for the rate)"), std::string::npos);
    // In C the findings and the verdict are comments above the defines, as for one word.
    const std::vector<std::string> c = Lines(Tool({"network", DocsBus(), "--format", "c"}).Out);
    // Eight findings, the verdict and two defines make the 11 lines. The third node is given in
    // quanta and has no register, so nothing is defined for it.
    ASSERT_EQ(c.size(), 11U);
    EXPECT_EQ(c.front().rfind("/* error: sjw: legacy: SJW is 3 quanta", 0), 0U) << c.front();
    EXPECT_EQ(c[8], "/* The bus does not work at 40 m: see the errors above. */");
    EXPECT_EQ(c[9].rfind("#define CAN_BR_GATEWAY 0x00051741u /* gateway: 48000000 Hz", 0), 0U) << c[9];
    // Every node's bit one under the other, the round trip once.
    const std::string svg = Tool({"network", DocsBus(), "--format", "svg"}).Out;
    // Counts the nodes drawn by their group elements. All three must be there, the one without a
    // register too, because a bit can be drawn from its quanta alone.
    std::size_t rows = 0;
    for (std::size_t at = svg.find(R"(<g class="node">)"); at != std::string::npos;
         at = svg.find(R"(<g class="node">)", at + 1))
        ++rows;
    EXPECT_EQ(rows, 3U);
    EXPECT_NE(svg.find(R"(id="round-trip")"), std::string::npos);
    // The round trip may take quanta of PHASE1, and other controllers have no PROPAG: what must
    // hold is a quantum of phase segment 1 left after each node's own round trip.
    EXPECT_NE(
        svg.find(">each node's own round trip (longest 840.0 ns) must leave a quantum of phase segment 1<"),
        std::string::npos)
        << svg;
}

// Each line says what holds, and where there is no answer what to do next.
TEST(Sentences, SayWhatHoldsAndWhatToDoNext) {
    // A free node whose round trip fits nowhere: 2 x 5.5 x 200 + its own 150 + the sensor's 400 ns.
    const std::string freeNode = testing::TempDir() + "free-node.toml";
    // The sensor's segments are fixed, so the gateway is the node left to choose for. Its signal
    // has to go out and back over 200 m and through both nodes' delays, 2200 + 150 + 400 = 2750
    // ns, longer than the whole bit of 2000 ns.
    std::ofstream(freeNode) << "bitrate_bps = 500000\nlength_m = 200\n"
                               "[[node]]\nname = \"gateway\"\nmck_hz = 48000000\nloop_delay_ns = 150\n"
                               "[[node]]\nname = \"sensor\"\nquanta = 16\nprop = 1\nphase1 = 8\nphase2 = 6\n"
                               "sjw = 1\nloop_delay_ns = 400\n";
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        // The same kind of sentence lands on different streams: auto keeps stdout for the window's
        // line and explains on stderr, while the other commands make it part of the result. The
        // flag says which stream has to contain it, so a sentence on the wrong one fails.
        bool OnStderr;
        const char* Expected;
    } cases[] = {
        {"auto without an answer says why",
         {"--mck", "100000000", "--baud", "1000", "--dist", "500"},
         true,
         "at91canbr: note: No good result: no quanta count from 8 to 25 fits the window's split within the "
         "controller's limits. At 500 m, 1000 kbit/s has a round trip of 5660.0 ns"},
        {"a free node's round trip names both delays",
         {"network", freeNode},
         false,
         "At 200 m, 500 kbit/s has a round trip of 2750.0 ns (its own 150 ns loop delay,\n  400 ns of the "
         "slowest other node, 5.5 ns/m)"},
        {"recommend's C keeps the notes",
         {"recommend", "--mck", "100000000", "--baud", "800", "--dist", "5", "--format", "c"},
         false,
         "/* note: sample-point: The sample point at 68.0 % is outside 75 to 90 %; aim at 80 %, the target "
         "CiA "
         "DS 102 gives for 800 kbit/s. */\n#define CAN_BR_800KBPS 0x00043777u"},
        {"recommend's C says why there is nothing",
         {"recommend", "--mck", "48000000", "--baud", "500", "--dist", "150", "--format", "c"},
         false,
         "no configuration passes every check (48000000 Hz, 500 kbit/s, 150 m) */\n/* At 150 m, 500 kbit/s "
         "has a round trip of 1810.0 ns"},
        {"a word with nothing against it says so",
         {"decode", "0x00051741", "--mck", "48000000", "--baud", "500", "--dist", "20"},
         false,
         "covered, 620.0 ns to spare\nNo findings: every bit-timing rule holds.\n"},
        {"the help lists auto's own interface",
         {"--help"},
         false,
         "  --osc-ppm PPM:0..100000   the node's oscillator deviation in ppm\n  --interface NAME=can0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProcessResult result = Tool(c.Arguments);
        const std::string& stream = c.OnStderr ? result.Err : result.Out;
        EXPECT_NE(stream.find(c.Expected), std::string::npos) << stream;
    }
}

// Every line of the text within 80 columns, names cut in the table and whole in the findings.
TEST(Network, TheTextKeepsToEightyColumns) {
    const std::string file = testing::TempDir() + "long-names.toml";
    std::ofstream(file)
        << "bitrate_bps = 500000\nlength_m = 20\n"
           "[[node]]\nname = \"engine_control_front\"\nmck_hz = 48000000\nosc_ppm = 50\n"
           "[[node]]\nname = \"instrument_cluster\"\nquanta = 16\nprop = 7\nphase1 = 6\n"
           "phase2 = 2\nsjw = 1\nosc_ppm = 4000\n"
           "[[node]]\nname = \"gauge\"\nquanta = 16\nprop = 7\nphase1 = 6\nphase2 = 2\nsjw = 1\n"
           "osc_ppm = 4000\n";
    // The width is counted in characters and not in bytes, because the shortening mark and the
    // plus-minus sign take several bytes each in UTF-8 and would make a correct line look too
    // long.
    for (const std::string& bus : {file, DocsBus()}) {
        const ProcessResult result = Tool({"network", bus});
        for (const std::string& line : Lines(result.Out))
            EXPECT_LE(Utf8Width(line), 80U) << line;
    }
    const ProcessResult result = Tool({"network", file});
    EXPECT_EQ(result.ExitStatus, 1);
    // The table shortens the name to 12 columns so that its columns keep their places, while the
    // finding below spells the other names in full. The pair fails at 4000 + 4000 ppm, 0.80 %,
    // against the 0.625 % that an SJW of 1 in 16 quanta allows.
    EXPECT_NE(result.Out.find("\nengine_cont…   at91"), std::string::npos) << result.Out;
    EXPECT_NE(
        result.Out.find("error: pair: instrument_cluster cannot follow gauge: 0.80 % mutual deviation,"),
        std::string::npos)
        << result.Out;
}

TEST(Network, JsonCarriesThePairsAndEachNodesTimingOnThisBus) {
    const ProcessResult result = Tool({"network", DocsBus(), "--json"});
    EXPECT_EQ(
        result.Out.rfind(
            R"({"ok":false,"bitrate_bps":500000,"length_m":40,"bus_tolerance":0,"weakest":"legacy",)", 0),
        0U)
        << result.Out;
    const std::string& out = result.Out;
    EXPECT_NE(
        out.find(
            R"("tightest_pair":{"transmitter":"sensor","receiver":"legacy","mutual":0.0067,"allowed":0})"),
        std::string::npos)
        << out;
    // The gateway: its own round trip of 840 ns, in the node and in its timing alike.
    const std::size_t gateway = out.find(R"({"name":"gateway")");
    const std::size_t legacy = out.find(R"({"name":"legacy")");
    const std::string node = out.substr(gateway, legacy - gateway);
    EXPECT_NE(node.find(R"("controller":"at91")"), std::string::npos) << node;
    EXPECT_NE(node.find(R"("round_trip_ns":840,)"), std::string::npos) << node;
    // A node's round trip is the cable both ways, its own loop delay and that of the slowest other
    // node, here 840 ns on 40 m. It has to be the same figure beside the node and inside its
    // timing; a null or a default of 80 ns per node in the second place would mean the bus was not
    // passed on.
    EXPECT_NE(node.find(R"("round_trip_ns":840,"prop_segment_ns":1000,"max_dist_m":)"), std::string::npos)
        << node;
    EXPECT_NE(node.find(R"("worst_pair":{"with":"sensor","mutual":0.0051,"allowed":0.009708737864077669)"),
              std::string::npos)
        << node;
    EXPECT_EQ(node.find(R"("round_trip_ns":null)"), std::string::npos) << node;
    EXPECT_EQ(node.find(R"("tolerance_on_bus":null)"), std::string::npos) << node;
}

TEST(Network, AMixedBusIsJudgedFromEachNodesOwnRegister) {
    // The rows stand at the odd indexes, since a line with the worst pair follows each. The words
    // decode to the counts shown: 0x003C0003 has 13 and 4 quanta, 1 + 13 + 4 = 18, sampled after
    // 14, 77.8 %, and its SJW of 1 allows 1 / (20 x 18) = 0.28 %.
    const ProcessResult result = Tool({"network", std::string(AT91_SOURCE_DIR) + "/docs/mixed-bus.toml"});
    EXPECT_EQ(result.ExitStatus, 0) << result.Out;
    const std::vector<std::string> lines = Lines(result.Out);
    EXPECT_EQ(lines[0], "   Node     Kind    Register  Quanta  SP %  Err %  Tol %  Left %");
    EXPECT_EQ(lines[3], "gateway  sja1000   0x00/0x1C      16  87.5   0.00   0.31    0.26");
    EXPECT_EQ(lines[5], "  stm32    bxcan  0x003C0003      18  77.8   0.00   0.28    0.23");
    EXPECT_EQ(lines[7], "    mcu     mcan  0x02040C01      16  87.5   0.00   0.49    0.43");
    EXPECT_EQ(lines[9], " sensor    fixed           -      16  87.5   0.00   0.31    0.26");
    for (const std::string& line : lines)
        EXPECT_LE(Utf8Width(line), 80U) << line;
    const std::string json =
        Tool({"network", std::string(AT91_SOURCE_DIR) + "/docs/mixed-bus.toml", "--json"}).Out;
    // A given node lists its register twice over, as the raw words and as segments in quanta, so a
    // reader needs no knowledge of the layout: btr1 28 is 0x1C, which is tseg1 13 and phase2 2.
    // The AT91's own clock member is null for it and clock_hz takes its place.
    EXPECT_NE(
        json.find(
            R"("name":"gateway","kind":"fixed","controller":"sja1000","mck_hz":null,"clock_hz":16000000,)"
            R"("osc_ppm":100,"loop_delay_ns":80,"registers":{"btr0":0,"btr1":28},)"
            R"("segments":{"tseg1":13,"prop":null,"phase2":2,"sjw":1,"cycles_per_quantum":2},"quanta":16,)"),
        std::string::npos)
        << json;
}

// Each node's worst pair margin against the length, the given nodes' dashed, with the registers
// chosen for the file's 25 m, each label saying why its curve ends: the at91 node's at 0 m is the
// 0.43 % its row leaves, 4304 ppm, on an axis to 5000 ppm; stm32's ends where the bus stops
// working, 106 m, marked beside the file's length.
TEST(Network, TheCurvesDrawEveryNodesWorstPairAgainstTheLengthAndWhereTheBusStops) {
    const std::string file = std::string(AT91_SOURCE_DIR) + "/docs/mixed-bus.toml";
    const ProcessResult result = Tool({"network", file, "--format", "svg", "--curves"});
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    std::vector<std::string> labels;
    std::size_t dashed = 0;
    for (std::size_t at = result.Out.find("<polyline"); at != std::string::npos;
         at = result.Out.find("<polyline", at + 1)) {
        const std::size_t title = result.Out.find("<title>", at) + 7;
        labels.push_back(result.Out.substr(title, result.Out.find("</title>", title) - title));
        // Adds 1 when the dash attribute stands between the polyline and its title, thus in that
        // curve's own element. The four nodes whose timing is given are dashed and the chosen ones
        // are not.
        dashed += result.Out.substr(at, title - at).find("stroke-dasharray") != std::string::npos;
    }
    const std::string trip = ": its round trip leaves it no phase segment 1 beyond ";
    EXPECT_EQ(labels,
              (std::vector<std::string>{
                  "at91" + trip + "121 m", "gateway, given" + trip + "121 m", "stm32, given" + trip + "106 m",
                  "mcu, given" + trip + "121 m", "sensor, given" + trip + "121 m", "bridge" + trip + "121 m",
                  "motor" + trip + "126 m", "display: its worst pair's margin runs out beyond 137 m"}));
    EXPECT_EQ(dashed, 4U);
    EXPECT_NE(result.Out.find(R"(<polyline class="curve" points="70.00,88.96 )"), std::string::npos)
        << result.Out;
    // The axis runs to 150 m over 630 units from x = 70, so the file's 25 m lie at 70 + 105 = 175.
    // The second mark, at the length where the bus stops, is checked by its label instead of its
    // place.
    EXPECT_NE(result.Out.find(R"(class="mark" stroke-dasharray="4 3" x1="175.00")"), std::string::npos);
    EXPECT_NE(result.Out.find(">the bus works up to 106 m</text>"), std::string::npos);
    EXPECT_EQ(Tool({"network", file, "--curves"}).Err,
              "at91canbr: --curves draws a picture: it takes --format svg\n");
}

// The free nodes of the named controllers get their registers in each one's own form.
TEST(Network, AFreeNodeOfANamedControllerIsWrittenInItsOwnForm) {
    const std::string file = std::string(AT91_SOURCE_DIR) + "/docs/mixed-bus.toml";
    // The rows continue the table of the test above: the chosen nodes stand at 11, 13 and 15. The
    // motor's 0x011E0003 has 15 and 2 quanta, sampled after 16 of 18, 88.9 %, since 18 quanta
    // cannot meet 87.5 % exactly.
    const std::vector<std::string> lines = Lines(Tool({"network", file}).Out);
    EXPECT_EQ(lines[11], " bridge  sja1000   0x40/0x1C      16  87.5   0.00   0.49    0.43  chosen");
    EXPECT_EQ(lines[13], "  motor    bxcan  0x011E0003      18  88.9   0.00   0.43    0.38  chosen");
    EXPECT_EQ(lines[15], "display     mcan  0x12004409      80  87.5   0.00   0.49    0.43  chosen");
    const std::string json = Tool({"network", file, "--json"}).Out;
    EXPECT_NE(
        json.find(
            R"("name":"bridge","kind":"chosen","controller":"sja1000","mck_hz":null,)"
            R"("clock_hz":16000000,"osc_ppm":100,"loop_delay_ns":80,"registers":{"btr0":64,"btr1":28},)"),
        std::string::npos)
        << json;
    const std::vector<std::string> defines = Lines(Tool({"network", file, "--format", "c"}).Out);
    // Counts the lines that begin with a text. Requiring exactly 1 catches a register written
    // twice as well as one that is missing, which a plain search would not.
    const auto starting = [&](const std::string& start) {
        return std::count_if(defines.begin(), defines.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(starting("#define CAN_BR_AT91 0x00051741u /* at91: 48000000 Hz"), 1);
    EXPECT_EQ(starting("#define BTR0_BRIDGE 0x40u /* bridge: 16000000 Hz, 500 kbit/s on 25 m: 16 quanta, "
                       "sample point 87.5 %, chosen,"),
              1);
    EXPECT_EQ(starting("#define BTR1_BRIDGE 0x1Cu /* bridge:"), 1);
    EXPECT_EQ(starting("#define BTR_MOTOR 0x011E0003u /* motor:"), 1);
    EXPECT_EQ(starting("#define NBTP_DISPLAY 0x12004409u /* display:"), 1);
    EXPECT_EQ(starting("#define BTR0_GATEWAY 0x00u /* gateway: 16000000 Hz, 500 kbit/s on 25 m: 16 quanta, "
                       "sample point 87.5 %, given,"),
              1);
    // Seven nodes have a register. Two of them, gateway and bridge, need two words each, which
    // makes nine defines.
    EXPECT_EQ(starting("#define "), 9); // one a register word; the sensor has none
}

TEST(Network, IpWritesOneLinePerAt91NodeOnItsInterface) {
    // The commands are written although the bus fails, and exit 1 with the findings on stderr says
    // so. A given node is listed beside the chosen one, labelled as given, so the output sets up
    // every AT91 node of the file.
    const ProcessResult result = Tool({"network", DocsBus(), "--format", "ip"});
    EXPECT_EQ(result.ExitStatus, 1); // the bus does not work
    const std::vector<std::string> lines = Lines(result.Out);
    EXPECT_EQ(lines[0], "# gateway, chosen");
    EXPECT_EQ(lines[2], "ip link set can1 type can tq 125 prop-seg 8 phase-seg1 5 phase-seg2 2 sjw 2 "
                        "triple-sampling off");
    EXPECT_NE(result.Out.find("\n# legacy, given\n"), std::string::npos);
    EXPECT_NE(result.Out.find("ip link set can0 type can tq 250"), std::string::npos);
    EXPECT_EQ(result.Out.find("sensor"), std::string::npos); // not an AT91 node
    EXPECT_NE(result.Err.find("at91canbr: error: pair: sensor cannot follow legacy"), std::string::npos);
    // One networkd file cannot hold several nodes' interfaces, so network refuses the format with
    // a pointer to ip, and its help must not offer it either.
    const ProcessResult networkd = Tool({"network", DocsBus(), "--format", "networkd"});
    EXPECT_EQ(networkd.ExitStatus, 2);
    EXPECT_EQ(networkd.Err, "at91canbr: network has no networkd format; use --format ip, one line per node "
                            "with a Linux driver on the interface its file names\n");
    const std::string help = Tool({"network", "--help"}).Out;
    EXPECT_NE(help.find("--format FORMAT:{text,json,c,svg,ip}=text"), std::string::npos) << help;
}

// Every node whose controller has a Linux driver gets its line, on the interface its file names;
// a node without one, with an interface, a note in its place.
TEST(Network, IpWritesALineForEveryControllerWithADriver) {
    const ProcessResult result = Tool(
        {"network", std::string(AT91_FIXTURES) + "/bus/interface-without-a-driver.toml", "--format", "ip"});
    const std::vector<std::string> lines = Lines(result.Out);
    // Two nodes take a title, a comment and a command each, with a blank line between them: 7
    // lines. The nodes b and c ask for an interface and cannot have a line, which is said on
    // stderr with a different reason for each, so that they are not missed in the output.
    ASSERT_EQ(lines.size(), 7U) << result.Out;
    EXPECT_EQ(lines[0], "# a, chosen");
    EXPECT_EQ(lines[4], "# d, chosen");
    EXPECT_EQ(lines[5], "# SJA1000 BTR0 0x40 BTR1 0x1C at 16000000 Hz, 500 kbit/s, 40 m; apply it with the "
                        "interface down (ip link set can3 down)");
    EXPECT_EQ(lines[6], "ip link set can3 type can tq 125 prop-seg 1 phase-seg1 12 phase-seg2 2 sjw 2 "
                        "triple-sampling off");
    EXPECT_NE(
        result.Err.find("note: no-driver: b: interface can1 takes no line: a node given in quanta names no "
                        "controller, nor a driver\n"),
        std::string::npos)
        << result.Err;
    EXPECT_NE(
        result.Err.find("note: no-driver: bxcan c: interface can2 takes no line: the bxCAN has no driver "
                        "in Linux 6.1\n"),
        std::string::npos)
        << result.Err;
}

TEST(Simulate, RunsTwoNodesAndNamesTheSmallestMargin) {
    // The margin is given in time and in the sampling node's quanta: 227.7 / 125 = 1.82. With the
    // word and both oscillators stated the run is fixed, so the numbers can be compared as
    // printed, line breaks included.
    const ProcessResult right = Tool({"simulate", "--mck", "48000000", "--baud", "500", "--dist", "20",
                                      "--osc-ppm", "100", "--can-br", "0x00051741"});
    EXPECT_EQ(right.ExitStatus, 0) << right.Err;
    const std::vector<std::string> lines = Lines(right.Out);
    for (const std::string& line : lines)
        EXPECT_LE(Utf8Width(line), 80U) << line;
    EXPECT_EQ(lines.at(0).rfind("Simulated: CAN_BR 0x00051741 at 48000000 Hz, 500 kbit/s, 20 m,", 0), 0U);
    EXPECT_NE(right.Out.find("Smallest margin: 227.7 ns (1.82 quanta) at bit 9 of the data frame, A\n"
                             "transmitting, sampled by B, with A at +100 ppm and B at -100 ppm.\n"),
              std::string::npos)
        << right.Out;
    EXPECT_EQ(lines.back(), "Every sample takes the value sent.");

    // Left without a word, simulate takes recommend's and marks it as chosen. No oscillator is
    // stated either, so both are exact, and the smallest margin is a little larger and falls on
    // another bit than above.
    const ProcessResult json = Tool({"simulate", "--mck", "48000000", "--baud", "500", "--json"});
    EXPECT_EQ(
        json.Out.rfind(R"({"mck":48000000,"baud":500,"dist":20,"can_br":"0x00051741","chosen":true,)", 0), 0U)
        << json.Out;
    EXPECT_NE(json.Out.find(R"("margin_ns":231.6)"), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find(R"("frame":"data","bit":4,)"), std::string::npos) << json.Out;
}

// 160 m: the round trip, 1920 ns, ends past the transmitter's sample point at 1750 ns.
TEST(Simulate, AWrongSampleIsAnErrorThatNamesTheFrameAndTheBit) {
    // The receiver's acknowledgement has to be back at the transmitter by its own sample point. On
    // this length it is not, so A reads the idle level in the slot where B has answered, and it is
    // A that samples wrong in its own frame.
    const ProcessResult result =
        Tool({"simulate", "--mck", "48000000", "--baud", "500", "--dist", "160", "--can-br", "0x00051741"});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(
        result.Out.find("error: wrong sample: recessive where dominant was sent, at the acknowledgement\n"
                        "  slot (bit 126) of the data frame, A transmitting, sampled by A"),
        std::string::npos)
        << result.Out;
    const ProcessResult several = Tool({"simulate", "--baud", "500,250"});
    EXPECT_EQ(several.ExitStatus, 2);
    EXPECT_EQ(several.Err, "at91canbr: simulate runs one configuration: one --mck, --baud and --dist\n");
}

// Where recommend finds nothing that qualifies, simulate runs its closest and says so, and why.
TEST(Simulate, RecommendsClosestIsRunWhereNothingQualifies) {
    // A configuration that does not qualify can still be run, and seeing how it does is the use of
    // this case. The heading says that it is the closest, and the note and the JSON member give
    // the reason, so a good margin is not read as approval.
    const ProcessResult result = Tool({"simulate", "--mck", "48000000", "--baud", "500", "--dist", "150"});
    EXPECT_EQ(result.Out.rfind("Simulated: CAN_BR 0x00051741 (recommend's closest) at 48000000 Hz,", 0), 0U)
        << result.Out;
    EXPECT_NE(
        result.Out.find("note: recommend finds nothing that qualifies, so its closest runs: At 150 m, 500\n"
                        "  kbit/s has a round trip of 1810.0 ns"),
        std::string::npos)
        << result.Out;
    EXPECT_NE(Tool({"simulate", "--mck", "48000000", "--baud", "500", "--dist", "150", "--json"})
                  .Out.find(R"("nothing_qualifies":"At 150 m, 500 kbit/s has a round trip of 1810.0 ns)"),
              std::string::npos);
}

// Every pair of the manual page's bus: network finds that the sensor cannot follow legacy, by
// the closed form; the logic itself samples every bit right, with a fifth of a quantum to spare.
TEST(Simulate, EveryPairOfABusFileTheWorstFirst) {
    const ProcessResult result = Tool({"simulate", DocsBus()});
    EXPECT_EQ(result.ExitStatus, 0) << result.Out << result.Err;
    const std::vector<std::string> lines = Lines(result.Out);
    for (const std::string& line : lines)
        EXPECT_LE(Utf8Width(line), 80U) << line;
    const auto heading =
        std::find(lines.begin(), lines.end(), "Smallest margins, the worst first (6 of 6 pairs):");
    // The search result is used as a pointer into the lines just below, so the test has to stop
    // here when the heading is missing. Three nodes give 3 x 2 = 6 ordered pairs, each node
    // sending to each other one.
    ASSERT_NE(heading, lines.end()) << result.Out;
    EXPECT_EQ(heading[1], "sensor from gateway: 27.0 ns (0.21 quanta) at bit 9 of the data frame, gateway");
    EXPECT_EQ(lines.back(), "Every sample takes the value sent.");
    // The same file fails under network. Its conditions are sufficient and not necessary, so a bus
    // may break them and still sample every simulated bit right; the two commands are meant to
    // disagree here.
    EXPECT_EQ(Tool({"network", DocsBus()}).ExitStatus, 1);

    const std::string json = Tool({"simulate", DocsBus(), "--json"}).Out;
    EXPECT_EQ(
        json.rfind(R"({"ok":true,"bitrate_bps":500000,"length_m":40,"triple_sampling_modelled":false,)"
                   R"("pairs":[{"transmitter":"gateway","receiver":"sensor","runs":45376,"wrong_runs":0,)",
                   0),
        0U)
        << json;
    const std::vector<std::string> two = Lines(Tool({"simulate", DocsBus(), "--count", "2"}).Out);
    EXPECT_NE(std::find(two.begin(), two.end(), "Smallest margins, the worst first (2 of 6 pairs):"),
              two.end());
}

TEST(Simulate, APairThatSamplesAWrongBitIsNamedAndFails) {
    // The loose node has an SJW of 1 in 16 quanta, which allows 3125 ppm, and states 20000. That
    // is far enough beyond the limit for the simulation to fail too, and not just the closed-form
    // check.
    const std::string file = testing::TempDir() + "/loose.toml";
    std::ofstream(file)
        << "bitrate_bps = 500000\nlength_m = 20\n"
           "[[node]]\nname = \"gateway\"\nmck_hz = 48000000\ncan_br = 0x00051741\n"
           "[[node]]\nname = \"loose\"\nquanta = 16\nprop = 7\nphase1 = 6\nphase2 = 2\nsjw = 1\n"
           "osc_ppm = 20000\n";
    const ProcessResult result = Tool({"simulate", file});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(result.Out.find("error: wrong sample: "), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("gateway transmitting, sampled by loose, with gateway at"), std::string::npos)
        << result.Out;
    // With a file, the inputs come from it, so an option that would state one of them again is
    // refused rather than left to a rule of precedence. The reverse holds for --count, which has
    // no meaning without a file of several pairs.
    const ProcessResult mixed = Tool({"simulate", file, "--mck", "48000000"});
    EXPECT_EQ(mixed.ExitStatus, 2);
    EXPECT_EQ(mixed.Err, "at91canbr: simulate FILE takes the nodes, their timings, clocks, delays and "
                         "oscillators, the bit rate and the length from its file\n");
    EXPECT_EQ(Tool({"simulate", "--count", "3"}).Err,
              "at91canbr: --count is for simulate FILE: how many of a bus's pairs the text shows\n");
}

// The texts of a picture's <text> elements, in the order they are drawn.
std::vector<std::string> SvgTexts(const std::string& svg) {
    // Collects the content between the end of each opening tag and its closing tag. Entities are
    // left as they are, so a name with a special character would have to be compared in its
    // escaped form.
    std::vector<std::string> texts;
    for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
        const std::size_t start = svg.find('>', at) + 1;
        texts.push_back(svg.substr(start, svg.find("</text>", start) - start));
    }
    return texts;
}

// The worst sample of two nodes drawn around its bit: what A drives, the bus as B sees it, B's
// bits with the sampled one named in bold, and the margin with the figure the text gives.
TEST(Simulate, TheSvgDrawsTheWorstSampleAroundItsBit) {
    const ProcessResult result = Tool({"simulate", "--mck", "48000000", "--baud", "500", "--dist", "20",
                                       "--osc-ppm", "100", "--can-br", "0x00051741", "--format", "svg"});
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    const std::string& svg = result.Out;
    std::vector<std::string> texts = SvgTexts(svg);
    ASSERT_GE(texts.size(), 3U);
    EXPECT_EQ(texts[0], "The worst sample of CAN_BR 0x00051741 at 48000000 Hz, 500 kbit/s, 20 m");
    EXPECT_EQ(texts[1],
              "Bit 9 of the data frame, A transmitting, sampled by B, with A at +100 ppm and B at -100");
    std::vector<std::string> rows;
    // Keeps just the row titles out of all the texts. B sends nothing around this bit, so it must
    // have no row of what it drives, and the list compares both the presence and the order of the
    // other three.
    for (const std::string& text : texts)
        if (text.find(" drives") != std::string::npos || text.rfind("bus at ", 0) == 0 ||
            text.find("'s bits") != std::string::npos)
            rows.push_back(text);
    EXPECT_EQ(rows, (std::vector<std::string>{"A drives", "bus at B", "B's bits"})); // B sends nothing here
    // The picture shows two bits either side of the one sampled, enough for the edges that B
    // resynchronises on.
    std::vector<std::string> bits;
    for (const std::string& text : texts)
        if (text.rfind("bit ", 0) == 0)
            bits.push_back(text);
    EXPECT_EQ(bits, (std::vector<std::string>{"bit 7", "bit 8", "bit 9", "bit 10", "bit 11"}));
    EXPECT_NE(svg.find(R"(font-weight="bold" fill="#222222">bit 9</text>)"), std::string::npos) << svg;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "227.7 ns"), texts.end()) << svg;
    EXPECT_NE(texts[2].find("its margin 227.7 ns (1.82 quanta)"), std::string::npos) << texts[2];
    EXPECT_EQ(svg.find(R"(class="sample pictured")"), svg.rfind(R"(class="sample pictured")"));
    // The comparison above also holds when neither search finds anything, so this line is needed
    // as well: together they say that exactly one sample is marked as the pictured one.
    EXPECT_NE(svg.find(R"(class="sample pictured")"), std::string::npos);
    EXPECT_NE(svg.find(R"(class="jump")"), std::string::npos) << "B resynchronises on the edges around bit 9";
}

// One story of a failing run: the text's headline, the JSON's smallest (which is then among its
// wrong samples) and the picture all name the one worst sample with the same figures.
TEST(Simulate, TextJsonAndPictureNameTheSameWorstSample) {
    const std::vector<std::string> run = {"simulate", "--mck",    "48000000",  "--baud",
                                          "500",      "--dist",   "20",        "--osc-ppm",
                                          "8000",     "--can-br", "0x00051741"};
    // Adds a format to the same run, so that the three outputs can differ in nothing but how they
    // are written.
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        return Tool(args);
    };
    // Turns wrapped text into one flowing line: each line break becomes a space and runs of spaces
    // become one. The expected sentences can then be compared without knowing where the text was
    // wrapped or how far it was indented.
    const auto flowing = [](const std::string& text) {
        std::string flat;
        for (const char c : text)
            flat += c == '\n' ? ' ' : c;
        std::string squeezed;
        for (const char c : flat)
            if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' '))
                squeezed += c;
        return squeezed;
    };
    const ProcessResult text = with({});
    EXPECT_EQ(text.ExitStatus, 1);
    const std::string where =
        "the CRC delimiter (bit 129) of the data frame acknowledged 10 bits after its last "
        "edge, A transmitting, sampled by A, with A at -8000 ppm and B at +8000 ppm";
    // The quanta are those of the node that sampled. A runs 8000 ppm slow, so its quantum is about
    // 126 ns instead of 125, and 801.2 / 126 = 6.36.
    EXPECT_NE(
        flowing(text.Out).find("Worst sample: dominant where recessive was sent, 801.2 ns (6.36 quanta) "
                               "outside the bit, at " +
                               where),
        std::string::npos)
        << text.Out;

    const std::string json = with({"--json"}).Out;
    const std::size_t smallest = json.find(R"("smallest":{)");
    ASSERT_NE(smallest, std::string::npos) << json;
    // Cuts the object out from its opening brace to the second closing brace after it, because the
    // sample holds one nested object. The copy is then searched for again further on in the
    // output, so the smallest margin has to appear, with every member alike, in the list of wrong
    // samples.
    const std::string sample =
        json.substr(smallest + 11, json.find('}', json.find('}', smallest) + 1) - smallest - 10);
    EXPECT_NE(sample.find(R"("frame":"ack_after_span","bit":129,)"), std::string::npos) << sample;
    EXPECT_NE(sample.find(R"("margin_ns":-801.1)"), std::string::npos) << sample;
    EXPECT_NE(json.find(sample, smallest + sample.size()), std::string::npos)
        << "smallest is among the wrong";

    const std::string svg = with({"--format", "svg"}).Out;
    // The drawing has many more texts than its caption. The title is left out, and lines are added
    // until the sentence that ends in \"outside its bit.\" is complete, which gathers the caption
    // however it was wrapped.
    std::string summary;
    for (const std::string& line : SvgTexts(svg))
        if (line != SvgTexts(svg).front() && summary.find("outside its bit.") == std::string::npos)
            summary += line + " ";
    EXPECT_NE(
        flowing(summary).find("The CRC delimiter (bit 129) of the data frame acknowledged 10 bits after "
                              "its last edge, A transmitting, sampled by A, with A at -8000 ppm and B at "
                              "+8000 ppm"),
        std::string::npos)
        << summary;
    EXPECT_NE(flowing(summary).find(
                  "dominant read where recessive was sent, 801.2 ns (6.36 quanta) outside its bit."),
              std::string::npos)
        << summary;
}

// A bus with two failing pairs: each in a file of its own, named by its nodes as a file system
// takes them, none outside the folder; to standard output the worst, and a remark for the rest.
TEST(Simulate, EachFailingPairOfABusIsDrawnInAFileOfItsOwn) {
    // The second name would lead out of the folder if it were used as a path. Each of its three
    // leading characters becomes an underscore, so the file is gateway_to____loose.svg, with one
    // underscore of the joining _to_ and three of the name, inside the folder asked for.
    const std::string file = testing::TempDir() + "/loose-pictured.toml";
    std::ofstream(file) << "bitrate_bps = 500000\nlength_m = 20\n"
                           "[[node]]\nname = \"gateway\"\nmck_hz = 48000000\ncan_br = 0x00051741\n"
                           "[[node]]\nname = \"../loose\"\nquanta = 16\nprop = 7\nphase1 = 6\nphase2 = 2\n"
                           "sjw = 1\nosc_ppm = 20000\n";
    const std::filesystem::path folder = testing::TempDir() + "/simulate-pictures";
    std::filesystem::remove_all(folder);
    const ProcessResult written = Tool({"simulate", file, "--format", "svg", "--output", folder.string()});
    EXPECT_EQ(written.ExitStatus, 1) << written.Err;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"___loose_to_gateway.svg", "gateway_to____loose.svg"}));
    std::ifstream one(folder / "gateway_to____loose.svg");
    const std::string svg((std::istreambuf_iterator<char>(one)), std::istreambuf_iterator<char>());
    const std::vector<std::string> texts = SvgTexts(svg);
    ASSERT_FALSE(texts.empty());
    // Inside the picture the node keeps the name its file gives it. The replacement is for the
    // file name alone.
    EXPECT_EQ(texts[0], "The worst sample with gateway transmitting to ../loose, 500 kbit/s, 20 m");
    EXPECT_NE(svg.find(" read where "), std::string::npos) << "a wrong sample is the one drawn";

    const ProcessResult shown = Tool({"simulate", file, "--format", "svg"});
    EXPECT_EQ(shown.ExitStatus, 1);
    // Standard output takes one picture, since two documents in a row would not be a valid SVG
    // file. The first and the last occurrence are therefore the same, and the remark on stderr
    // tells how to get the rest.
    EXPECT_EQ(shown.Out.find("<svg "), shown.Out.rfind("<svg "));
    EXPECT_EQ(shown.Err,
              "at91canbr: 2 pairs take a wrong sample: this is the worst; --output DIR draws each\n");
}

// A malformed bus file with the message it must give. The message begins with the line and column,
// so the test fixes where the reader is pointed as well as what is said.
struct BusFileCase {
    const char* Name;
    const char* File;
    const char* Message; // after the file's name
};

class BusFiles : public testing::TestWithParam<BusFileCase> {};

// The message is the file, a colon and the case's text, the form that editors and compilers use
// for a place in a file. Stdout must be empty, since a bus that could not be read has no results,
// and exit 2 keeps this apart from a bus that fails its checks.
TEST_P(BusFiles, NameTheLineTheColumnAndWhatIsExpected) {
    const std::string file = std::string(AT91_FIXTURES) + "/bus/" + GetParam().File;
    const ProcessResult result = Tool({"network", file});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "at91canbr: " + file + ":" + GetParam().Message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, BusFiles,
    testing::Values(
        BusFileCase{"UnknownKey", "unknown-key.toml", "11:1: node 'b': unknown key 'loop_delay'"},
        BusFileCase{"MissingKey", "missing-length.toml", "1:1: missing length_m"},
        BusFileCase{"WrongType", "wrong-type.toml", "1:15: bitrate_bps must be an integer"},
        BusFileCase{"NeitherKind", "neither-kind.toml",
                    "4:1: node 'a': a node is an AT91 node, with mck_hz; one of a named controller, with "
                    "controller and clock_hz, and its register unless the tool chooses it; or one given in "
                    "quanta, with quanta, prop and phase1 or tseg1, phase2 and sjw"},
        BusFileCase{"SameName", "same-name.toml", "9:8: two nodes are named 'a'"},
        BusFileCase{"NoNode", "no-node.toml", "1:1: a bus needs its nodes: one [[node]] table each"},
        BusFileCase{"BrokenToml", "broken.toml",
                    "3:8: Error while parsing table header: expected ']', saw '\\n'"},
        BusFileCase{"QuantaThatDoNotAddUp", "quanta-sum.toml",
                    "6:10: node 's': quanta (=15) must be 1 + prop + phase1 + phase2 = 16"},
        BusFileCase{
            "UnsafeInterface", "unsafe-interface.toml",
            "6:13: node 'a': interface must be a Linux interface name: 1 to 15 letters, digits, '.', '_' "
            "or '-'"},
        BusFileCase{"BeyondAscii", "beyond-ascii.toml",
                    "5:17: a character beyond ASCII; a bus file is ASCII, names and comments too"}),
    CaseName());

TEST(Network, AFileThatCannotBeReadIsNamedWithTheReason) {
    const ProcessResult result = Tool({"network", "no/such/bus.toml"});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "at91canbr: no/such/bus.toml: cannot read it: No such file or directory\n");
}

// A device, or a stream that never ends, is read up to a limit no real input reaches and refused
// there, never to the end of the memory.
TEST(Inputs, AreReadUpToALimitFromAFileADeviceOrStandardInput) {
    const std::string large = testing::TempDir() + "/large.toml";
    {
        // The file is 17 times 1 MiB of comment characters, one more than the limit. It is one
        // long TOML comment, so its size is the reason for the refusal and not its syntax. The
        // inner block closes the file, which puts all of it on disk before the tool reads it.
        std::ofstream file(large);
        const std::string comments(1 << 20, '#');
        for (int mebibyte = 0; mebibyte < 17; ++mebibyte)
            file << comments;
    }
    const std::string refused = ": holds more than 16 MiB, more than any input of this tool; it was not "
                                "read further\n";
    // A device that never ends cannot be measured beforehand, so the limit has to act while
    // reading. The same message is expected for a device, for a regular file and, below, for
    // standard input, which is named by its dash.
    for (const auto& [arguments, name] :
         {std::pair{std::vector<std::string>{"network", "/dev/zero"}, "/dev/zero"},
          std::pair{std::vector<std::string>{"decode", "--from-ip", "/dev/zero"}, "/dev/zero"},
          std::pair{std::vector<std::string>{"network", large}, large.c_str()}}) {
        const ProcessResult result = Tool(arguments);
        EXPECT_EQ(result.ExitStatus, 2) << arguments[1];
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "at91canbr: " + std::string(name) + refused);
    }
    ProcessOptions endless;
    endless.StdinPath = "/dev/zero";
    const ProcessResult piped = RunProcess(AT91CANBR_PATH, {"decode", "--from-ip", "-"}, endless);
    EXPECT_EQ(piped.ExitStatus, 2);
    EXPECT_EQ(piped.Err, "at91canbr: -" + refused);
}

// Where the system gives less memory than a run needs, the tool says so and exits 4: a bus of a
// thousand nodes holds a million pairs, more than 40 MB of address space. The address sanitizer
// reserves far more than that before the tool starts, so its builds are not run so limited: GCC
// says so with a macro, Clang with a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AT91_ADDRESS_SANITIZER
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(AT91_ADDRESS_SANITIZER)
TEST(Inputs, OutOfMemoryIsSaidWithItsOwnExitStatus) {
    const std::string bus = testing::TempDir() + "/thousand-nodes.toml";
    {
        std::ofstream file(bus);
        file << "bitrate_bps = 500000\nlength_m = 20\n";
        for (int i = 0; i < 1000; ++i)
            file << "[[node]]\nname = \"n" << i << "\"\nmck_hz = 48000000\n";
    }
    // The limit is given in units of 1024 bytes, about 41 MB of address space, and applies to the
    // shell that then becomes the tool. The paths are passed as $0 and $1 instead of being pasted
    // into the script, so a space in the temporary folder does no harm.
    const ProcessResult result =
        RunProcess("/bin/sh", {"-c", "ulimit -v 40000 && exec \"$0\" network \"$1\"", AT91CANBR_PATH, bus});
    EXPECT_EQ(result.ExitStatus, 4);
    // The failure has an exit status of its own and leaves stdout empty, so that a caller can tell
    // a run that had no room from a bus that was judged and failed.
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "at91canbr: out of memory\n");
}
#endif

// Eight decimal digits that begin with 0 look like a register copied without its 0x: the word is
// read as the syntax reads it, and a note says so, with the word it would be in hexadecimal.
TEST(Decode, APaddedDecimalWordIsReadAsDecimalWithANote) {
    // Read as decimal, 51741 is 0xCA1D, a quite different register that would decode without
    // complaint. The note is the sign that the 0x was lost in copying, and it offers the word that
    // was probably meant.
    const ProcessResult padded = Tool({"decode", "00051741", "--mck", "48000000"});
    EXPECT_EQ(Lines(padded.Out).front(), "CAN_BR: 0x0000CA1D");
    EXPECT_EQ(Lines(padded.Err).front(), "at91canbr: note: WORD 00051741 read as decimal 51741 (0x0000CA1D); "
                                         "0x00051741 is the hexadecimal word");
    // The three neighbours of the case get no note: a number without a leading zero, a word with
    // its prefix, and nine digits, which is not the length of a register.
    for (const char* word : {"51741", "0x00051741", "000517410"})
        EXPECT_EQ(Tool({"decode", word, "--mck", "48000000"}).Err.find("read as decimal"), std::string::npos)
            << word;
}

// Every picture is drawn to a size, whichever of its optional parts is absent: no length, so no
// round trip; no clock; no finding; one node; no curve beside the bit.
TEST(Pictures, HavePositiveSizesWithoutTheirOptionalParts) {
    const std::string one = testing::TempDir() + "/one-node.toml";
    const std::string two = testing::TempDir() + "/two-nodes.toml";
    const std::string node = "[[node]]\nname = \"a\"\nmck_hz = 48000000\n";
    std::ofstream(one) << "bitrate_bps = 500000\nlength_m = 0\n" << node;
    std::ofstream(two) << "bitrate_bps = 500000\nlength_m = 0\n"
                       << node << "[[node]]\nname = \"b\"\nquanta = 16\n"
                       << "prop = 7\nphase1 = 6\nphase2 = 2\nsjw = 1\n";
    // The runs differ in which optional parts they leave out, and none of them may upset the size
    // of the drawing. Two of them have a length of 0, where anything scaled by the length would
    // come out as zero or not a number.
    const std::vector<std::vector<std::string>> runs = {
        {"decode", "0x00051741", "--mck", "48000000", "--format", "svg"},
        {"decode", "0x00051741", "--format", "svg"},
        {"decode", "0x00051741", "--mck", "48000000", "--baud", "500", "--dist", "20", "--format", "svg"},
        {"recommend", "--mck", "48000000", "--baud", "500", "--format", "svg"},
        {"recommend", "--mck", "48000000", "--baud", "500", "--format", "svg", "--curves"},
        {"network", one, "--format", "svg"},
        {"network", one, "--format", "svg", "--curves"},
        {"simulate", two, "--format", "svg"},
        {"simulate", "--mck", "48000000", "--baud", "500", "--format", "svg"},
    };
    for (const std::vector<std::string>& run : runs) {
        const ProcessResult result = Tool(run);
        // Some of these runs exit 1 by their findings and still draw, so only a usage error is
        // ruled out, which would mean that the case itself is written wrongly.
        EXPECT_NE(result.ExitStatus, 2) << result.Err;
        std::size_t pictures = 0;
        for (std::size_t at = result.Out.find("<svg"); at != std::string::npos;
             at = result.Out.find("<svg", at + 1), ++pictures)
            for (const char* size : {" width=\"", " height=\""}) {
                const std::size_t value = result.Out.find(size, at) + std::string(size).size();
                const std::string text = result.Out.substr(value, result.Out.find('"', value) - value);
                // The number must use up the whole attribute, so a unit, a stray sign or nan
                // cannot pass. If stod throws, used and number keep their zeros and the
                // expectation below fails with the text, which is why the handler is empty.
                std::size_t used = 0;
                double number = 0;
                try {
                    number = std::stod(text, &used);
                } catch (const std::exception&) {
                }
                EXPECT_TRUE(used == text.size() && number > 0 && number < 100000)
                    << run[0] << " " << run[1] << ":" << size << text;
            }
        // Without this a run that printed nothing would pass, since the checks above sit inside
        // the loop over the pictures found.
        EXPECT_GT(pictures, 0U) << run[0] << " " << run[1];
    }
    // One node has nobody to send to. The run then writes no empty drawing but leaves stdout blank
    // and says why on stderr.
    const ProcessResult alone = Tool({"simulate", one, "--format", "svg"});
    EXPECT_EQ(alone.Out, "");
    EXPECT_EQ(alone.Err, "at91canbr: note: no picture: no two nodes with a timing to run\n");
}

// The range covers every whole rate the option takes, in ascending order, so rate n stands at
// index n - 1 and 500 is found at 499. The count of lines shows that rates without a configuration
// are written too.
TEST(Lists, RangesStreamEveryBitRateInOneCall) {
    const ProcessResult result = Tool({"--json", "--mck", "48000000", "--baud", "1..65535"});
    EXPECT_EQ(result.ExitStatus, 1); // the slowest rates have no configuration
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 65535U);
    EXPECT_EQ(lines[499].rfind(R"({"mck":48000000,"baud":500,)", 0), 0U);
    EXPECT_EQ(lines.back().rfind(R"({"mck":48000000,"baud":65535,)", 0), 0U);
}

// The list is taken in the order written, not sorted: 100, 200 and 300 from the stepped range,
// then 125, then the 1000 of the second --baud, which adds to the first instead of replacing it.
// Five rates on two lengths give the ten lines, with the length varying fastest.
TEST(Lists, SteppedRangesMixedWithValuesAndRepeatedOptionsAdd) {
    const ProcessResult result =
        Tool({"--json", "--baud", "100..300:100,125", "--baud", "1000", "--dist", "20", "--dist", "40"});
    std::vector<std::string> combinations;
    // Each line is cut before its ok member, so the comparison is about which inputs were combined
    // and in what order, and not about the results.
    for (const std::string& line : Lines(result.Out))
        combinations.push_back(line.substr(0, line.find(R"(,"ok")")));
    const std::string mck = R"({"mck":47923200,)";
    EXPECT_EQ(combinations,
              (std::vector<std::string>{mck + R"("baud":100,"dist":20)", mck + R"("baud":100,"dist":40)",
                                        mck + R"("baud":200,"dist":20)", mck + R"("baud":200,"dist":40)",
                                        mck + R"("baud":300,"dist":20)", mck + R"("baud":300,"dist":40)",
                                        mck + R"("baud":125,"dist":20)", mck + R"("baud":125,"dist":40)",
                                        mck + R"("baud":1000,"dist":20)", mck + R"("baud":1000,"dist":40)"}));
}

// The drawing follows the split: one quantum of synchronisation, then 2, 2 and 3, which add up to
// 8. A count that breaks a limit has no split to draw, so it is missing from the diagrams while it
// still has its row in the table.
TEST(Table, DiagramOfEveryValidCount) {
    const ProcessResult result = Tool({"table", "--diagram", "--mck", "48000000"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_NE(result.Out.find("\nQuants 8:\n|S|P P|1 1|2 2 2|  8 tq of 250.00 ns\n"), std::string::npos)
        << result.Out;
    EXPECT_EQ(result.Out.find("\nQuants 23:"), std::string::npos); // Phase2>7: nothing to draw
}

// The options are shared by the subcommands, so a user may write them on either side. The two
// outputs are compared in full, which also shows that an option given first is not lost or reset
// to its default when the subcommand follows.
TEST(Options, WorkBeforeAndAfterTheirSubcommand) {
    const ProcessResult before = Tool({"--quants", "16", "--mck", "48000000", "manual"});
    const ProcessResult after = Tool({"manual", "--quants", "16", "--mck", "48000000"});
    EXPECT_EQ(before.ExitStatus, 0) << before.Err;
    EXPECT_EQ(Lines(before.Out).back(), "CAN_BR: 0x00053255");
    EXPECT_EQ(before.Out, after.Out);
}

// The widths are taken in bytes here, which can only overstate the columns, so a line that passes
// fits. The last checks add the options that belong to a single subcommand, with the range and the
// default that the help must print for them.
TEST(Options, EachSubcommandsHelpListsItsOptionsWithinEightyColumns) {
    for (const char* command : {"auto", "manual", "table", "recommend", "decode"}) {
        const ProcessResult help = Tool({command, "--help"});
        EXPECT_EQ(help.ExitStatus, 0);
        for (const char* option : {"--mck", "--baud", "--dist", "--format", "--json", "--strict"})
            EXPECT_NE(help.Out.find(option), std::string::npos) << command << " " << option;
        for (const std::string& line : Lines(help.Out))
            EXPECT_LE(line.size(), 80U) << command << ": " << line;
    }
    EXPECT_NE(Tool({"manual", "--help"}).Out.find("--quants"), std::string::npos);
    EXPECT_NE(Tool({"recommend", "--help"}).Out.find("--node-delay NS:0..10000=80"), std::string::npos);
    for (const std::string& line : Lines(Tool({"--help"}).Out))
        EXPECT_LE(line.size(), 80U) << line;
}

// Writing to /dev/full fails with no space left, and buffered output may not reach the device
// until it is flushed. The tool has to look at the result of that last step as well, or it would
// exit 0 with the output lost.
TEST(Output, AFailedWriteIsAnErrorWithItsReason) {
    ProcessOptions full;
    full.StdoutPath = "/dev/full";
    const ProcessResult result = RunProcess(AT91CANBR_PATH, {"auto", "--format", "c"}, full);
    EXPECT_EQ(result.ExitStatus, 3);
    EXPECT_EQ(result.Err, "at91canbr: cannot write output: No space left on device\n");
}

// Findings that cannot be written are lost output too: exit 3, over the 1 of a failed result; a
// usage error stays 2, and a run that writes nothing to stderr is not touched.
TEST(Output, AFindingThatCannotBeWrittenIsAWriteFailure) {
    // The order of the statuses is fixed by four runs: auto loses its findings and gives 3, a
    // failed recommendation gives 3 instead of its usual 1, a bad --mck keeps its 2, and a run
    // without findings writes nothing to stderr and so exits 0.
    ProcessOptions full;
    full.StderrPath = "/dev/full";
    EXPECT_EQ(RunProcess(AT91CANBR_PATH, {"auto"}, full).ExitStatus, 3);
    EXPECT_EQ(RunProcess(AT91CANBR_PATH, {"recommend", "--baud", "10", "--format", "ip"}, full).ExitStatus,
              3);
    EXPECT_EQ(RunProcess(AT91CANBR_PATH, {"auto", "--mck", "zz9"}, full).ExitStatus, 2);
    EXPECT_EQ(RunProcess(AT91CANBR_PATH, {"recommend", "--mck", "48000000"}, full).ExitStatus, 0);
}

TEST(Output, AClosedPipeWithSigpipeIgnoredIsAnErrorAndOtherwiseTheSignal) {
    ProcessOptions closed;
    // The reader goes away early, while 20000 rates of table rows are far more than a pipe can
    // hold. The tool is therefore sure to be still writing when the other end closes.
    closed.CloseStdoutAfter = 1;
    closed.IgnoreSigpipe = true;
    // With the signal ignored the write returns an error, which is reported and gives exit 3 like
    // any other failed write. With the signal at its default the process ends by it, as a filter
    // in a shell pipeline is expected to, so the second run is checked by its signal and not by a
    // status.
    const ProcessResult ignored =
        RunProcess(AT91CANBR_PATH, {"table", "--json", "--baud", "1..20000"}, closed);
    EXPECT_EQ(ignored.ExitStatus, 3);
    EXPECT_EQ(ignored.Err, "at91canbr: cannot write output: Broken pipe\n");
    closed.IgnoreSigpipe = false;
    const ProcessResult killed =
        RunProcess(AT91CANBR_PATH, {"table", "--json", "--baud", "1..20000"}, closed);
    EXPECT_EQ(killed.Signal, SIGPIPE);
}

// What an expert corrects, each in its smallest fixture: a run, the bus it reads where it takes
// one (written for the run as BUS), a line its output holds, stdout and stderr together, and the
// exit status.
struct CorrectionCase {
    // Name also becomes the name of the bus file the case writes, so two cases with the same name
    // would share a file. It has to be usable as a file name for that reason.
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Bus; // empty: none
    std::string Shows;
    int ExitStatus;
};

class ExpertCorrections : public testing::TestWithParam<CorrectionCase> {};

// The file gets the rate and length all these buses share and then the case's own nodes. Output
// and errors are searched together, so a case fixes what is said and the exit status, but not the
// stream.
TEST_P(ExpertCorrections, AreWhatTheToolSays) {
    std::vector<std::string> arguments = GetParam().Arguments;
    if (!GetParam().Bus.empty()) {
        const std::string bus = testing::TempDir() + "/" + GetParam().Name + ".toml";
        std::ofstream(bus) << "bitrate_bps = 500000\nlength_m = 20\n" << GetParam().Bus;
        // Replaces the argument that is exactly BUS by the path just written. A case without a bus
        // skips this, so its arguments run as they stand.
        std::replace(arguments.begin(), arguments.end(), std::string("BUS"), bus);
    }
    const ProcessResult result = Tool(arguments);
    EXPECT_EQ(result.ExitStatus, GetParam().ExitStatus) << result.Err;
    EXPECT_NE((result.Out + result.Err).find(GetParam().Shows), std::string::npos)
        << result.Out << result.Err;
}

// Both macros join string literals at compile time, so name and extra must be literals too, and a
// node with nothing extra passes an empty one. The keys in extra come last in the node's table,
// where they can add a key but not repeat one.
#define AT91_NODE(name, extra) "[[node]]\nname = \"" name "\"\nmck_hz = 48000000\n" extra
#define QUANTA_NODE(name, extra)                                                                             \
    "[[node]]\nname = \"" name "\"\nquanta = 16\nprop = 7\nphase1 = 6\nphase2 = 2\nsjw = 1\n" extra
// Some expected values can be worked out. Nodes of 400 ns work up to 63 m because 2 x (400 +
// 346.5) = 1493 ns still fits 12 quanta of 125 ns and 64 m does not; the figure at 255 ns is the
// same because their own delay is longer. The node 0.96 % off needs peers of (0.96 + 0.02) / 2 =
// 0.49 %. The last case has no length since two delays of 255 ns exceed PROPAG's 400 ns.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpertCorrections,
    testing::Values(
        // ISO 11898-1: classical CAN stops at 1 Mbit/s, and so do the rates proposed instead.
        CorrectionCase{
            "AboveClassicalCansFastestRate",
            {"recommend", "--mck", "48000000", "--baud", "1500", "--dist", "2", "--strict"},
            "",
            "the closest breaks rate-max. The nearest whole rates at which recommend finds one with "
            "the same options: 1000 kbit/s below, none above.",
            1},
        // The pessimistic length never takes a node faster than it is.
        CorrectionCase{"SlowNodesKeepTheirOwnDelay",
                       {"recommend", "--mck", "48000000", "--baud", "500", "--dist", "30", "--node-delay",
                        "400", "--json"},
                       "",
                       R"("works_up_to_m":63,"works_up_to_m_at_255_ns":63)",
                       0},
        // A node 5.88 % fast fails beside any choice: the free node keeps recommend's word.
        CorrectionCase{"AHopelessNodeSteersNothing",
                       {"network", "BUS"},
                       AT91_NODE("free", "") QUANTA_NODE("fast", "rate_error_ppm = 58800\n"),
                       "free   at91  0x00051741      16  87.5",
                       1},
        // Two given nodes at 87.5 % and one at 62.5 %: the free node aims at their median.
        CorrectionCase{
            "TheTargetIsTheGivenNodesMedian",
            {"network", "BUS"},
            AT91_NODE("free", "") QUANTA_NODE("a", "") QUANTA_NODE(
                "b", "") "[[node]]\nname = \"c\"\nquanta = 16\nprop = 3\nphase1 = 6\nphase2 = 6\nsjw = 1\n",
            "nearest 87.5 % (the given nodes' median)",
            0},
        // No word keeps PHASE1 after the round trip at least PHASE2: the most of PHASE1 left wins.
        CorrectionCase{"WherePhase1CannotHoldPhase2TheMostOfItLeftRanksFirst",
                       {"recommend", "--mck", "120000000", "--baud", "1000", "--dist", "20", "--osc-ppm",
                        "100", "--node-delay", "255"},
                       "",
                       "CAN_BR: 0x00071731",
                       0},
        CorrectionCase{
            "ANodeFarOffSaysWhatItsPeersNeed",
            {"recommend", "--controller", "bxcan", "--clock", "42000000", "--baud", "800", "--dist", "20",
             "--osc-ppm", "100"},
            "",
            "note: peer-tolerance: The bit-rate error of 0.96 % is more than half the oscillator "
            "tolerance of ± 1.21 % per node: a node at the nominal rate follows this one only with a "
            "tolerance of ± 0.49 % or more, both oscillators at 100 ppm",
            0},
        // LBKM set on a register that keeps every rule otherwise: clearing it is the nearest fix.
        CorrectionCase{"TheRegisterThatWouldWorkIsTheNearest",
                       {"network", "BUS"},
                       "[[node]]\nname = \"stm32\"\ncontroller = \"bxcan\"\nclock_hz = 36000000\n"
                       "btr = 0x403C0003\n" AT91_NODE("a", ""),
                       "at its 36000000 Hz clock BTR 0x003C0003, with\n  LBKM changed, keeps its own rules",
                       1},
        CorrectionCase{"NothingQualifiesSaysSoAlone",
                       {"decode", "0x00050000", "--mck", "1000000", "--baud", "500"},
                       "",
                       "no value of its register keeps every rule at 500 kbit/s.\n",
                       1},
        CorrectionCase{"AnAt91NodeMayNameItsController",
                       {"network", "BUS"},
                       AT91_NODE("a", "controller = \"at91\"\n"),
                       "   a  at91  0x00051741",
                       0},
        CorrectionCase{"NoPropagationSegmentCoversNoLength",
                       {"decode", "0x00052772", "--mck", "120000000", "--baud", "1000", "--dist", "20",
                        "--node-delay", "255", "--json"},
                       "",
                       R"("max_dist_m":null,)",
                       0}),
    CaseName());
#undef QUANTA_NODE
#undef AT91_NODE

// A command line that must be refused, with the first line of the message. What may follow that
// line, such as a hint to the help, is left open.
struct UsageCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string FirstErrorLine;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

// A refusal is exit 2 with nothing on stdout, whichever option is at fault, so a script cannot
// take part of a result for the whole. Taking the line with at() makes a silent refusal fail the
// test instead of reading past the end.
TEST_P(UsageErrors, ExitTwoWithTheValueAndItsRange) {
    const ProcessResult result = Tool(GetParam().Arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(Lines(result.Err).at(0), GetParam().FirstErrorLine);
}

// A value is repeated as typed, in parentheses when it is a number out of range and in quotes when
// it cannot be read, with control bytes escaped and anything past 60 characters cut. The upper
// limits of --quants are the sums of the registers' fields: 1 + 16 + 8 = 25 for the SJA1000, 1 +
// 256 + 128 = 385 for the M_CAN and 1 + 8 + 8 + 8 = 25 for the AT91.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"ZeroBitRate", {"--baud", "0"}, "at91canbr: --baud (=0) must be in 0.001..65535"},
        UsageCase{"BitRateAboveSixteenBits",
                  {"--baud", "65536"},
                  "at91canbr: --baud (=65536) must be in 0.001..65535"},
        UsageCase{"BitRateWithFourDecimals",
                  {"recommend", "--baud", "83.3333"},
                  "at91canbr: --baud: '83.3333' is not a number with at most three decimals"},
        UsageCase{"DecimalRateForTheWindowsModes",
                  {"auto", "--baud", "83.333"},
                  "at91canbr: auto computes as the window does, in whole kbit/s; recommend takes 83.333"},
        UsageCase{"DecimalStepForTheTable",
                  {"table", "--baud", "125..126:0.5"},
                  "at91canbr: table computes as the window does, in whole kbit/s; recommend takes 83.333"},
        UsageCase{"OscillatorBeyondItsRange",
                  {"--osc-ppm", "100001"},
                  "at91canbr: --osc-ppm (=100001) must be in 0..100000"},
        UsageCase{"CableDelayWithTwoDecimals",
                  {"--cable-delay", "5.25"},
                  "at91canbr: --cable-delay: '5.25' is not a number with at most one decimal"},
        UsageCase{"NotAnInteger", {"--dist", "abc"}, "at91canbr: --dist: 'abc' is not an integer"},
        UsageCase{
            "TrailingSpaceIsNoDefaultHere", {"--dist", "20 "}, "at91canbr: --dist: '20 ' is not an integer"},
        // A register copied from a debugger, eight hexadecimal digits without their 0x.
        UsageCase{"WordInHexadecimalWithoutItsPrefix",
                  {"decode", "000B1741"},
                  "at91canbr: WORD: '000B1741' is not an integer; write 0x before it: 0x000B1741"},
        UsageCase{"ShortWordInHexadecimalWithoutItsPrefix",
                  {"simulate", "--mck", "48000000", "--baud", "500", "--can-br", "B1741"},
                  "at91canbr: --can-br: 'B1741' is not an integer; write 0x before it: 0xB1741"},
        UsageCase{"EmptyListItem",
                  {"--baud", "500,,250"},
                  "at91canbr: --baud: '' is not a number with at most three decimals"},
        UsageCase{"NegativeLength", {"--dist", "-1"}, "at91canbr: --dist (=-1) must be in 0..65535"},
        UsageCase{"NoClock", {"--mck", "0"}, "at91canbr: --mck (=0) must be in 1..4294967295"},
        UsageCase{"ClockAboveThirtyTwoBits",
                  {"--mck", "0x100000000"},
                  "at91canbr: --mck (=0x100000000) must be in 1..4294967295"},
        UsageCase{"TooFewQuanta", {"manual", "--quants", "7"}, "at91canbr: --quants (=7) must be in 8..25"},
        UsageCase{"QuantaMissing", {"manual"}, "at91canbr: manual needs --quants N"},
        UsageCase{"QuantaWithAuto",
                  {"auto", "--quants", "9"},
                  "at91canbr: --quants belongs to manual and recommend: at91canbr manual --quants N"},
        UsageCase{"SamplePointWithTable",
                  {"--sample-point", "80", "table"},
                  "at91canbr: --sample-point belongs to recommend: at91canbr recommend --sample-point PCT"},
        UsageCase{"SamplePointOutside",
                  {"recommend", "--sample-point", "99"},
                  "at91canbr: --sample-point (=99) must be in 50.0..95.0"},
        UsageCase{"NodeDelayOutside",
                  {"recommend", "--node-delay", "10001"},
                  "at91canbr: --node-delay (=10001) must be in 0..10000"},
        UsageCase{"DiagramWithAuto",
                  {"--diagram"},
                  "at91canbr: --diagram belongs to table: at91canbr table --diagram"},
        UsageCase{"OutputWithoutSvg",
                  {"decode", "0", "--output", "pictures"},
                  "at91canbr: --output is for --format svg and --format networkd"},
        UsageCase{"OutputWithTable",
                  {"table", "--output", "pictures"},
                  "at91canbr: --output belongs to manual, recommend, decode and simulate: at91canbr manual "
                  "--output DIR"},
        UsageCase{
            "SvgOfTable",
            {"table", "--format", "svg"},
            "at91canbr: table has no svg format; manual, recommend, decode, network and simulate draw one"},
        UsageCase{"SeveralPicturesToStdout",
                  {"recommend", "--format", "svg", "--count", "2"},
                  "at91canbr: several pictures need --output DIR, one file each"},
        UsageCase{"CountZero", {"recommend", "--count", "0"}, "at91canbr: --count (=0) must be in 1..100"},
        UsageCase{"HostileBytesEscaped",
                  {"--baud", "500\x1b[31mRED"},
                  "at91canbr: --baud: '500\\x1b[31mRED' is not a number with at most three decimals"},
        UsageCase{"LongValueCut",
                  {"--dist", std::string(70, '9')},
                  "at91canbr: --dist (=" + std::string(60, '9') + "...) must be in 0..65535"},
        // Every other value in a message is cut at 60 characters; so is an argument not expected.
        UsageCase{"UnexpectedArgumentCut",
                  {"auto", std::string(100000, 'x')},
                  "at91canbr: The following argument was not expected: " + std::string(60, 'x') + "..."},
        // A thousand to a reader is no list of 1 and 0.
        UsageCase{"DigitGroupsAreNoList",
                  {"--dist", "1,000"},
                  "at91canbr: --dist: '1,000': commas separate list items, and a number takes no separators "
                  "between its digits"},
        UsageCase{"DigitGroupsInAClock",
                  {"--mck", "48,000,000"},
                  "at91canbr: --mck: '48,000,000': commas separate list items, and a number takes no "
                  "separators between its digits"},
        UsageCase{"ADirectoryIsNoBusFile",
                  {"network", "/tmp"},
                  "at91canbr: /tmp: cannot read it: it is a directory"},
        UsageCase{
            "AnEmptyDump",
            {"decode", "--from-ip", "/dev/null"},
            "at91canbr: --from-ip: the input is empty: expected what `ip -details -json link show` prints"},
        UsageCase{"RangeStepOfZero",
                  {"--baud", "100..200:0"},
                  "at91canbr: --baud step (=0) must be in 0.001..65535"},
        UsageCase{
            "BackwardsRange", {"--baud", "500..250"}, "at91canbr: --baud: range '500..250' runs backwards"},
        UsageCase{"WordAboveThirtyTwoBits",
                  {"decode", "$1FFFFFFFF"},
                  "at91canbr: WORD (=$1FFFFFFFF) must be in 0..0xFFFFFFFF"},
        UsageCase{"UnknownFormat",
                  {"--format", "xml"},
                  "at91canbr: --format: xml not in {c,ip,json,networkd,svg,text}"},
        UsageCase{"UnknownFormatEscaped",
                  {"--format", "\x1b]0;x\x07"},
                  "at91canbr: --format: \\x1b]0;x\\x07 not in {c,ip,json,networkd,svg,text}"},
        UsageCase{
            "InterfaceNameThatAShellWouldRead",
            {"--format", "ip", "--interface", "can0;reboot"},
            "at91canbr: --interface (=can0;reboot) must be a Linux interface name: 1 to 15 letters, digits, "
            "'.', '_' or '-'"},
        UsageCase{"DecodeWithoutAWord",
                  {"decode"},
                  "at91canbr: decode takes a WORD or --from-ip FILE, one of the two"},
        UsageCase{"MistypedOption",
                  {"--mkc", "1"},
                  "at91canbr: The following arguments were not expected: 1 --mkc; did you mean --mck?"},
        UsageCase{"MistypedSubcommand",
                  {"reccomend"},
                  "at91canbr: The following argument was not expected: reccomend; did you mean recommend?"},
        UsageCase{"UnfinishedRange", {"--mck", "1.."}, "at91canbr: --mck: range '1..' has no end"},
        UsageCase{"JsonAndAnotherFormat",
                  {"--json", "--format", "c"},
                  "at91canbr: --json and --format c contradict each other"},
        UsageCase{"TableInC", {"table", "--format", "c"}, "at91canbr: table has no c format"},
        UsageCase{"ClockWithTheAt91",
                  {"recommend", "--clock", "16000000"},
                  "at91canbr: --clock is another controller's clock; the AT91's main clock is --mck"},
        UsageCase{
            "MckWithAnotherController",
            {"recommend", "--controller", "sja1000", "--mck", "16000000"},
            "at91canbr: --mck is the AT91's main clock; --controller sja1000 takes its clock as --clock HZ"},
        UsageCase{"AnotherControllerWithoutItsClock",
                  {"recommend", "--controller", "bxcan"},
                  "at91canbr: --controller bxcan needs --clock HZ, the clock its prescaler divides"},
        UsageCase{"AnotherControllerDrawn",
                  {"recommend", "--controller", "mcan", "--clock", "40000000", "--format", "svg"},
                  "at91canbr: --controller mcan writes text, json, c, ip or networkd, not svg"},
        UsageCase{"AnotherControllerWithoutADriver",
                  {"recommend", "--controller", "bxcan", "--clock", "36000000", "--format", "ip"},
                  "at91canbr: --controller bxcan writes no ip: the bxCAN has no driver in Linux 6.1"},
        UsageCase{"MoreQuantaThanTheSja1000Holds",
                  {"recommend", "--controller", "sja1000", "--clock", "16000000", "--quants", "26"},
                  "at91canbr: --quants (=26) must be in 8..25 for the SJA1000"},
        UsageCase{"MoreQuantaThanTheMCanHolds",
                  {"recommend", "--controller", "mcan", "--clock", "40000000", "--quants", "386"},
                  "at91canbr: --quants (=386) must be in 8..385 for the M_CAN"},
        UsageCase{"MoreQuantaThanTheAt91Holds",
                  {"recommend", "--quants", "80"},
                  "at91canbr: --quants (=80) must be in 8..25"},
        UsageCase{"DecodeWithSeveralBitRates",
                  {"decode", "0", "--baud", "500,250"},
                  "at91canbr: decode takes one --baud"}),
    CaseName());

// The help is checked for the words a user would look for, not for its wording, so it can be
// rewritten freely as long as no subcommand, option or exit status drops out. The version line is
// checked up to the program's name, which spares the test a change with each release.
TEST(Help, DocumentsEverySubcommandAndTheDefinitions) {
    const ProcessResult result = Tool({"--help"});
    EXPECT_EQ(result.ExitStatus, 0);
    for (const char* part : {"auto", "manual", "table", "recommend", "decode", "--format", "--json",
                             "--strict", "A..B:STEP", "Checks", "rate-margin", "Definitions", "tolerance",
                             "Exit status", "3 when the output could not be written"})
        EXPECT_NE(result.Out.find(part), std::string::npos) << part;
    const ProcessResult version = Tool({"--version"});
    EXPECT_EQ(version.ExitStatus, 0);
    EXPECT_EQ(version.Out.rfind("at91canbr ", 0), 0U);
}

} // namespace
