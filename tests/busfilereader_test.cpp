// Bus files as people write them: other controllers' registers decoded at their clocks, and
// every mistake named with its file, line and column.
#include "bus/busjudgement.h"
#include "readers/busfilereader.h"
#include "readers/inputerror.h"
#include "tests/casename.h"
#include "timing/ratebudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A bus at 500 kbit/s of one node written as `node`, and the AT91 node beside it.
std::string BusWith(const std::string& node) {
    return "bitrate_bps = 500000\nlength_m = 10\n[[node]]\nname = \"at91\"\nmck_hz = 48000000\n"
           "[[node]]\nname = \"other\"\n" +
           node;
}

struct DecodedCase {
    const char* Name;
    const char* Node;
    unsigned Quanta;
    double SamplePoint;
};

class DecodedRegisters : public testing::TestWithParam<DecodedCase> {};

// By hand at 500 kbit/s: each a bit of exactly 2 us.
TEST_P(DecodedRegisters, GiveTheirQuantaSamplePointAndAnExactRate) {
    const BusDescription bus = ReadBusDescription(BusWith(GetParam().Node), "bus.toml");
    const BusJudgement judged = JudgeBus(bus);
    const NodeJudgement& node = judged.Nodes[1];
    ASSERT_TRUE(node.Bit);
    EXPECT_EQ(node.Bit->Quanta, GetParam().Quanta);
    EXPECT_NEAR(node.Bit->SamplePoint, GetParam().SamplePoint, 0.0005);
    EXPECT_EQ(node.Bit->Error->Difference, 0);
    EXPECT_FALSE(node.Bit->Bit.Prop); // one TSEG1 field
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedRegisters,
    testing::Values(
        // BRP 0: tq = 2 / 16 MHz = 125 ns; TSEG1 13, TSEG2 2.
        DecodedCase{"Sja1000", "controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0x00\nbtr1 = 0x1C\n",
                    16, 0.875},
        // BRP 3: tq = 4 / 36 MHz; TS1 13, TS2 4.
        DecodedCase{"BxCan", "controller = \"bxcan\"\nclock_hz = 36000000\nbtr = 0x003C0003\n", 18, 0.778},
        // NBRP 5, NTSEG1 13, NTSEG2 2, NSJW 2.
        DecodedCase{"MCan", "controller = \"mcan\"\nclock_hz = 40000000\nnbtp = 0x02040C01\n", 16, 0.875},
        DecodedCase{"Tseg1InQuanta", "quanta = 16\ntseg1 = 13\nphase2 = 2\nsjw = 1\n", 16, 0.875}),
    CaseName());

// A named controller without its register is the tool's to choose, at its clock.
TEST(BusFile, ANamedControllerWithoutItsRegisterIsFree) {
    for (const ControllerDescriptor* controller : {&Sja1000Descriptor, &BxCanDescriptor, &MCanDescriptor}) {
        SCOPED_TRACE(controller->Name);
        const BusDescription bus = ReadBusDescription(
            BusWith("controller = \"" + std::string(controller->Name) + "\"\nclock_hz = 16000000\n"),
            "bus.toml");
        const BusNode& node = bus.Nodes[1];
        ASSERT_TRUE(node.Free);
        EXPECT_EQ(node.Free->Descriptor, controller);
        EXPECT_EQ(node.Free->ClockHz, 16000000U);
        EXPECT_FALSE(node.Fixed);
        EXPECT_TRUE(node.Registers.empty());
        EXPECT_TRUE(IsFree(node));
        EXPECT_EQ(NodeLabel(node), std::string(controller->Name) + " other");
    }
}

// A given register with an error of its own names the value that keeps its rules at its clock,
// in its controller's form; one without an error, and a chosen one, names none.
TEST(BusFile, AWrongRegisterNamesTheOneThatWouldWork) {
    const std::string text =
        "bitrate_bps = 500000\nlength_m = 20\n"
        "[[node]]\nname = \"gateway\"\nmck_hz = 48000000\ncan_br = 0x00061741\n"
        "[[node]]\nname = \"stm32\"\ncontroller = \"bxcan\"\nclock_hz = 36000000\nbtr = 0x011E0002\n"
        "[[node]]\nname = \"old\"\ncontroller = \"sja1000\"\nclock_hz = 16000000\n"
        "btr0 = 0x40\nbtr1 = 0x1C\n"
        "[[node]]\nname = \"free\"\nmck_hz = 48000000\n";
    const BusJudgement judged = JudgeBus(ReadBusDescription(text, "bus.toml"));
    std::vector<std::string> sentences(4);
    for (const BusFinding& finding : judged.Findings)
        if (finding.Id == "would-work") {
            EXPECT_EQ(finding.Level, Severity::Note);
            sentences[finding.Node] = finding.Sentence;
        }
    EXPECT_EQ(sentences[0],
              "gateway: at its 48000000 Hz clock CAN_BR 0x00051741 keeps its own rules: 500 kbit/s "
              "exactly at 87.5 %, recommend's choice for the node on this bus.");
    // BRP 2 counts 3 cycles: 666.7 kbit/s, +33.33 %; BRP 3 gives 500 kbit/s.
    EXPECT_EQ(sentences[1], "bxcan stm32: at its 36000000 Hz clock BTR 0x011E0003 keeps its own rules: 500 "
                            "kbit/s exactly at 88.9 %, recommend's choice for the node on this bus.");
    EXPECT_EQ(sentences[2], ""); // right already
    EXPECT_EQ(sentences[3], ""); // chosen
}

TEST(BusFile, AControllerWithOneTseg1FieldLosesTheRoundTripFromTseg1) {
    // 100 m: 2 x 5.5 x 100 + 80 + 80 = 1260 ns, 11 quanta of 125 ns: 13 - 11 = 2 left of TSEG1.
    std::string text = BusWith("quanta = 16\ntseg1 = 13\nphase2 = 2\nsjw = 1\n");
    text.replace(text.find("length_m = 10"), 13, "length_m = 100");
    const BusJudgement judged = JudgeBus(ReadBusDescription(text, "bus.toml"));
    const NodeJudgement& node = judged.Nodes[1];
    EXPECT_EQ(node.Bit->RoundTripQuanta, 11U);
    // Beside the AT91, 80 + 80 ns: 1.28 of its 125 ns quanta.
    const Fraction expected = ToleranceOfSegments(16, 2, 2, 1, Fraction{160, 125});
    EXPECT_EQ(node.Bit->ToleranceOnBus->Num * expected.Den, expected.Num * node.Bit->ToleranceOnBus->Den);
}

TEST(BusFile, TheSja1000sThreeSamplesAreANote) {
    const BusJudgement sampled = JudgeBus(ReadBusDescription(
        BusWith("controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0x00\nbtr1 = 0x9C\n"), "bus.toml"));
    ASSERT_FALSE(sampled.Findings.empty());
    EXPECT_EQ(sampled.Findings[0].Id, "sam");
    EXPECT_EQ(sampled.Findings[0].Sentence.rfind("sja1000 other: BTR1 SAM is set", 0), 0U);
    EXPECT_TRUE(sampled.Works);
}

// The bxCAN's test modes differ: in loop back it still drives its TX line, in silent mode it only
// listens, and with both it is cut off from the bus. Its loop delay of 400 ns is in the AT91 node's
// round trip only where it drives the bus.
struct ModeCase {
    const char* Name;
    const char* Btr;
    const char* Id;
    Severity Level;
    bool Works;
    bool Judged;            // it has a bit on the bus
    bool Transmits;         // it is the transmitter of a pair
    double At91RoundTripNs; // what the AT91 node's round trip takes in of it
};

class BxCanModes : public testing::TestWithParam<ModeCase> {};

TEST_P(BxCanModes, AreJudgedForWhatTheControllerDoesOnTheBus) {
    const ModeCase& c = GetParam();
    const BusJudgement judged = JudgeBus(ReadBusDescription(
        BusWith(std::string("controller = \"bxcan\"\nclock_hz = 36000000\nloop_delay_ns = 400\nbtr = ") +
                c.Btr + "\n"),
        "bus.toml"));
    ASSERT_FALSE(judged.Findings.empty());
    EXPECT_EQ(judged.Findings[0].Id, c.Id);
    EXPECT_EQ(judged.Findings[0].Level, c.Level);
    EXPECT_EQ(judged.Works, c.Works);
    EXPECT_EQ(judged.Nodes[1].Bit.has_value(), c.Judged);
    EXPECT_EQ(std::any_of(judged.Pairs.begin(), judged.Pairs.end(),
                          [](const PairJudgement& p) { return p.Transmitter == 1; }),
              c.Transmits);
    EXPECT_DOUBLE_EQ(*judged.Nodes[0].Bit->RoundTripNs, c.At91RoundTripNs);
    if (c.Judged && !c.Transmits) {
        EXPECT_EQ(judged.Nodes[1].Bit->RoundTripQuanta, 0U); // it follows the edges that reach it
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BxCanModes,
    testing::Values(
        // 2 x 5.5 x 10 + 80 + 400 ns.
        ModeCase{"LoopBack", "0x403C0003", "loop-back", Severity::Error, false, true, true, 590},
        // 2 x 5.5 x 10 + 80 + 80 ns: a node like itself, as no other drives the bus.
        ModeCase{"Silent", "0x803C0003", "silent", Severity::Note, true, true, false, 270},
        ModeCase{"SilentLoopBack", "0xC03C0003", "silent-loop-back", Severity::Note, true, false, false,
                 270}),
    CaseName());

TEST(BusFile, FindingsNameTheRegistersField) {
    // 300 m: 2 x 5.5 x 300 + 160 = 3460 ns, 28 quanta of 125 ns, more than TSEG1's 13.
    std::string text = BusWith("controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0x00\nbtr1 = 0x1C\n");
    text.replace(text.find("length_m = 10"), 13, "length_m = 300");
    const BusJudgement judged = JudgeBus(ReadBusDescription(text, "bus.toml"));
    const auto roundTrip =
        std::find_if(judged.Findings.begin(), judged.Findings.end(),
                     [](const BusFinding& f) { return f.Id == "round-trip" && f.Node == 1; });
    ASSERT_NE(roundTrip, judged.Findings.end());
    EXPECT_NE(roundTrip->Sentence.find("sja1000 other: The 3460.0 ns round trip on 300 m"), std::string::npos)
        << roundTrip->Sentence;
    EXPECT_NE(roundTrip->Sentence.find("more than the 13 quanta of BTR1 TSEG1 (1625.0 ns)"),
              std::string::npos)
        << roundTrip->Sentence;
}

TEST(BusFile, TheSamplePointNoteNamesTheRegistersFields) {
    // BTR1 0x58: TSEG2 6, TSEG1 9: 10 of 16 quanta, 62.5 %.
    const BusJudgement judged = JudgeBus(ReadBusDescription(
        BusWith("controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0x00\nbtr1 = 0x58\n"), "bus.toml"));
    const auto note = std::find_if(judged.Findings.begin(), judged.Findings.end(),
                                   [](const BusFinding& f) { return f.Id == "sample-point" && f.Node == 1; });
    ASSERT_NE(note, judged.Findings.end());
    EXPECT_EQ(note->Sentence, "sja1000 other: The sample point at 62.5 % (BTR1 TSEG1 9 quanta, BTR1 TSEG2 6 "
                              "quanta) is outside 75 to 90 %; aim at 87.5 %, the target CiA DS 102 gives for "
                              "500 kbit/s.");
}

struct MalformedCase {
    const char* Name;
    const char* Node;
    const char* Message; // after "bus.toml:"
};

class MalformedNodes : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedNodes, AreRefusedWithTheLineAndColumn) {
    try {
        ReadBusDescription(BusWith(GetParam().Node), "bus.toml");
        FAIL() << "read";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("bus.toml:") + GetParam().Message);
    }
}

// The other node's keys start on line 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedNodes,
    testing::Values(
        MalformedCase{"OutsideItsField",
                      "controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0x100\nbtr1 = 0x1C\n",
                      "10:8: node 'other': btr0 (=256) must be in 0..255"},
        MalformedCase{"MissingRegister", "controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0x00\n",
                      "6:1: node 'other': missing btr1"},
        MalformedCase{"AnotherControllersKey",
                      "controller = \"sja1000\"\nclock_hz = 16000000\nbtr0 = 0\nbtr1 = 0x1C\nbtr = 3\n",
                      "12:1: node 'other': btr belongs to a bxcan node"},
        MalformedCase{"MissingClock", "controller = \"bxcan\"\nbtr = 0x003C0003\n",
                      "6:1: node 'other': missing clock_hz"},
        MalformedCase{"FreeWithoutClock", "controller = \"mcan\"\n", "6:1: node 'other': missing clock_hz"},
        MalformedCase{"FreeWithAnotherControllersRegister",
                      "controller = \"mcan\"\nclock_hz = 40000000\nbtr = 3\n",
                      "10:1: node 'other': btr belongs to a bxcan node"},
        MalformedCase{
            "ClockAndRateError",
            "controller = \"mcan\"\nclock_hz = 40000000\nnbtp = 0x02040C01\nrate_error_ppm = 10\n",
            "11:1: node 'other': rate_error_ppm belongs to a node given in quanta; a register's clock_hz "
            "sets the bit-rate error"},
        MalformedCase{"ClockInQuanta", "quanta = 16\ntseg1 = 13\nphase2 = 2\nsjw = 1\nclock_hz = 8000000\n",
                      "12:1: node 'other': clock_hz belongs to a node of a named controller"},
        MalformedCase{"BxCanBitsNoFieldUses",
                      "controller = \"bxcan\"\nclock_hz = 36000000\nbtr = 0x003C8003\n",
                      "10:7: node 'other': btr (=0x003C8003) sets bits no field uses: 0x00008000"},
        MalformedCase{"MCanBitSeven", "controller = \"mcan\"\nclock_hz = 40000000\nnbtp = 0x02040C81\n",
                      "10:8: node 'other': nbtp (=0x02040C81) sets bit 7, which no field uses"},
        MalformedCase{"MCanNtseg1Zero", "controller = \"mcan\"\nclock_hz = 40000000\nnbtp = 0x02040001\n",
                      "10:8: node 'other': nbtp (=0x02040001) has NTSEG1 0; M_CAN takes 1 to 255"},
        MalformedCase{"UnknownController", "controller = \"c_can\"\nclock_hz = 8000000\n",
                      "8:14: node 'other': controller must be \"at91\", \"sja1000\", \"bxcan\" or \"mcan\""},
        MalformedCase{"Tseg1BesideProp", "quanta = 16\ntseg1 = 13\nprop = 7\nphase2 = 2\nsjw = 1\n",
                      "10:8: node 'other': tseg1 takes the place of prop and phase1"},
        MalformedCase{"Tseg1ThatDoesNotAddUp", "quanta = 15\ntseg1 = 13\nphase2 = 2\nsjw = 1\n",
                      "8:10: node 'other': quanta (=15) must be 1 + tseg1 + phase2 = 16"},
        // A kind key mistyped leaves a node of no kind: the key is named where it stands.
        MalformedCase{"MisspeltKindKey", "osc_ppm = 100\nmck_hx = 48000000\n",
                      "9:1: node 'other': unknown key 'mck_hx'; did you mean mck_hz?"},
        MalformedCase{"MisspeltKeyBesideAKind",
                      "controller = \"bxcan\"\nclock_hz = 36000000\nbtr = 0\nosc_pmm = 9\n",
                      "11:1: node 'other': unknown key 'osc_pmm'; did you mean osc_ppm?"},
        MalformedCase{"UnknownKeyNearNone", "mck_hz = 48000000\nbaudrate = 5\n",
                      "9:1: node 'other': unknown key 'baudrate'"}),
    CaseName());

// What the file's syntax takes but the bus cannot: the message after "bus.toml:".
struct RefusedBusCase {
    const char* Name;
    const char* Text;
    const char* Message;
};

class RefusedBuses : public testing::TestWithParam<RefusedBusCase> {};

TEST_P(RefusedBuses, AreRefusedWithTheLineAndColumn) {
    try {
        ReadBusDescription(GetParam().Text, "bus.toml");
        FAIL() << "read";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("bus.toml:") + GetParam().Message);
    }
}

#define AT91_NODE "[[node]]\nname = \"a\"\nmck_hz = 48000000\n"
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBuses,
    testing::Values(
        RefusedBusCase{"NotANumber",
                       "bitrate_bps = 500000\nlength_m = 20\ncable_delay_ns_per_m = nan\n" AT91_NODE,
                       "3:24: cable_delay_ns_per_m must be a number of ns per metre, 0 to 100, with at most "
                       "one decimal"},
        RefusedBusCase{"Infinite",
                       "bitrate_bps = 500000\nlength_m = 20\ncable_delay_ns_per_m = -inf\n" AT91_NODE,
                       "3:24: cable_delay_ns_per_m must be a number of ns per metre, 0 to 100, with at most "
                       "one decimal"},
        // A register copied as a debugger shows it: TOML's own message, then what to write.
        RefusedBusCase{"RegisterInHexadecimalWithoutItsPrefix",
                       "bitrate_bps = 500000\nlength_m = 20\n" AT91_NODE "can_br = 000B1741 # legacy\n",
                       "6:13: Error while parsing decimal integer: expected digit, saw 'B'; a register in "
                       "hexadecimal is written with 0x before it: 0x000B1741"},
        RefusedBusCase{"RegisterOfDecimalDigitsWithoutItsPrefix",
                       "bitrate_bps = 500000\nlength_m = 20\n[[node]]\nname = \"s\"\ncontroller = \"bxcan\"\n"
                       "clock_hz = 36000000\nbtr = 00050003\n",
                       "7:15: Error while parsing decimal integer: leading zeroes are prohibited; a register "
                       "in hexadecimal is written with 0x before it: 0x00050003"},
        RefusedBusCase{"OtherKeyKeepsTomlsMessage", "bitrate_bps = 0500000\nlength_m = 20\n" AT91_NODE,
                       "1:22: Error while parsing decimal integer: leading zeroes are prohibited"}),
    CaseName());
#undef AT91_NODE

// Editors on Windows begin UTF-8 with a byte-order mark: it is skipped, and positions count from
// after it, as the editor shows them; a character beyond ASCII elsewhere is still refused.
TEST(BusFile, AByteOrderMarkIsSkipped) {
    const std::string bus =
        "bitrate_bps = 500000\nlength_m = 20\n[[node]]\nname = \"a\"\nmck_hz = 48000000\n";
    EXPECT_EQ(ReadBusDescription("\xEF\xBB\xBF" + bus, "bus.toml").Nodes.size(), 1U);
    try {
        ReadBusDescription("\xEF\xBB\xBF" + bus + "# caf\xC3\xA9\n", "bus.toml");
        FAIL() << "read";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "bus.toml:6:6: a character beyond ASCII; a bus file is ASCII, names and comments too");
    }
}

// The pairs grow as the square of the nodes: a file of more than any bus carries is refused at
// the first node too many.
TEST(BusFile, MoreThanTheLimitOfNodesIsRefused) {
    std::string bus = "bitrate_bps = 500000\nlength_m = 20\n";
    for (std::size_t i = 0; i < BusNodeLimit; ++i)
        bus += "[[node]]\nname = \"n" + std::to_string(i) + "\"\nmck_hz = 48000000\n";
    EXPECT_EQ(ReadBusDescription(bus, "bus.toml").Nodes.size(), BusNodeLimit);
    bus += "[[node]]\nname = \"last\"\nmck_hz = 48000000\n";
    try {
        ReadBusDescription(bus, "bus.toml");
        FAIL() << "read";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), "bus.toml:" + std::to_string(3 + 3 * BusNodeLimit) +
                                                 ":1: a bus of 1025 nodes; the tool takes at most 1024, more "
                                                 "than a CAN bus carries");
    }
}

} // namespace

// A node's name goes into shell lines, C, XML and terminals: a control character, after TOML's
// escapes, or an empty name is refused where it stands; other characters are kept, for each writer
// to escape for where its text goes.
struct NameCase {
    const char* Name;
    const char* Toml; // the value of name, as the file writes it
    const char* Message;
};

class NodeNames : public testing::TestWithParam<NameCase> {};

TEST_P(NodeNames, WithAControlCharacterOrEmptyAreRefusedAtTheirLine) {
    const std::string text = std::string("bitrate_bps = 500000\nlength_m = 10\n[[node]]\nname = ") +
                             GetParam().Toml + "\nmck_hz = 48000000\n";
    try {
        ReadBusDescription(text, "bus.toml");
        FAIL() << "read";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("bus.toml:4:8: ") + GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeNames,
    testing::Values(
        NameCase{"NewlineThatWouldStartAShellLine", R"("gw\ntouch PWNED #")",
                 "node name 'gw\\x0atouch PWNED #' holds a control character; a name may hold printable "
                 "characters only"},
        NameCase{"TerminalTitleSequence", R"("gw\u001b]0;owned\u0007")",
                 "node name 'gw\\x1b]0;owned\\x07' holds a control character; a name may hold printable "
                 "characters only"},
        NameCase{"Nul", R"("gw\u0000")",
                 "node name 'gw\\x00' holds a control character; a name may hold printable characters only"},
        NameCase{"Delete", R"("gw\u007f")",
                 "node name 'gw\\x7f' holds a control character; a name may hold printable characters only"},
        NameCase{"C1ControlSequenceIntroducer", R"("gw\u009b")",
                 "node name 'gw\\xc2\\x9b' holds a control character; a name may hold printable characters "
                 "only"},
        NameCase{"Empty", R"("")", "a node's name may not be empty"}),
    CaseName());

TEST(BusFile, ANameOfPrintableCharactersIsKeptAsItIs) {
    const BusDescription bus = ReadBusDescription(
        "bitrate_bps = 500000\nlength_m = 10\n[[node]]\nname = \"Gateway */ 'x' $(y)\"\nmck_hz = 48000000\n",
        "bus.toml");
    EXPECT_EQ(bus.Nodes.at(0).Name, "Gateway */ 'x' $(y)");
}
