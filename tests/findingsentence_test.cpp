// The one sentence of each rule, with the numbers that break it and where the rule comes from.
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

namespace {

// One row pins the whole sentence for one rule and one timing. The rule is named in the row, not
// found from the word, because a word can break several at once: 0x000B2112 serves Phase2Max,
// Oscillator, Sjw and the sample point rows. The rows are aggregates filled by position, so the
// order of the fields here is the order in every initializer below.
struct SentenceCase {
    // Has to be unique within the suite and made of letters, digits or underscores, as gtest asks
    // of parameter names. The rule's own name would not do, since Prop and RoundTrip have two rows
    // each and SamplePoint has seven.
    const char* Name;
    // Selects which sentence is asked for. 0x00003250 stands in two rows and gives the BRP
    // sentence in one and the PHASE2 sentence in the other, with this field as the only difference
    // in the input.
    Rule Broken;
    // The CAN_BR value, whose fields each hold one less than the length they stand for. 0x000B2112
    // has BRP 11, SJW 2, PROPAG 1, PHASE1 1 and PHASE2 2: a quantum of 12 clock cycles, a jump
    // width of 3 quanta, and a bit of 1 + 2 + 2 + 3 = 8 quanta sampled after the fifth, at 62.5 %.
    std::uint32_t Word;
    // By position: clock in Hz, bit rate, metres of cable, loop delay per node in ns, cable delay
    // in tenths of ns per metre, oscillator ppm. So 55 reads as 5.5 ns/m and 50 as 5.0. Rows that
    // stop after the length get 80 ns and 5.5 ns/m in their sentences. Empty braces suit rules
    // that need the word alone; the sample point rows give a rate without a clock, as the
    // percentage is a ratio of quanta.
    BusConditions Bus;
    // The full text, down to rounding, units and the source in brackets, so any rewording of a
    // sentence has to be made here too. It holds ± as a non-ASCII character, which matches only
    // while this file and the one that builds the sentence are compiled with the same encoding.
    const char* Sentence;
};

// Needs no fixture state: each row is a fresh test that builds its own timing, so rows can be
// added, reordered or run alone.
class FindingSentences : public testing::TestWithParam<SentenceCase> {};

// Works on one rule at a time and goes straight from word and bus to text. A new rule needs a row
// of its own below, as nothing here walks the Rule enumeration to notice a missing one.
TEST_P(FindingSentences, CarryTheNumbersThatBreakTheRule) {
    // A reference is enough, since gtest keeps the parameter alive for the whole test and the
    // texts are string literals.
    const SentenceCase& row = GetParam();
    // The derived numbers are worked out from the row, not stored in it. For the Rate row,
    // 0x00043377 gives 5 cycles times 21 quanta, and 47923200 / 105 is 456411.4 bit/s, 8.72 %
    // below 500000.
    EXPECT_EQ(FindingSentence(row.Broken, DescribeTiming(row.Word, row.Bus)), row.Sentence);
}

// Round trips are twice the loop delay plus the cable: 2 × (80 + 20 × 5.5) = 380 ns in Prop, 5 ns
// over the 375 ns segment, which still costs a full quantum of phase segment 1. The reach is
// rounded down, 19.5 m to 19 m. Quanta are rounded up: 160 ns at 41.67 ns each takes 4. The
// Oscillator row leaves 0.99 - 0.16 = 0.83 %, hence 8300 ppm.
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
                     "PHASE2 is 0: phase segment 2 of 1 quantum is shorter than the information processing "
                     "time, which the AT91 datasheet gives as fixed at 2 TQ."},
        SentenceCase{"Phase2Max",
                     Rule::Phase2Max,
                     0x000B2112,
                     {},
                     "Phase segment 2 of 3 quanta is longer than phase segment 1 of 2 quanta; it may not be "
                     "more than phase segment 1 (AT91 datasheet, CAN bit timing configuration), although the "
                     "datasheet's own worked example gives it one quantum more for an odd remainder."},
        // Beyond the odd remainder's one quantum: an error.
        SentenceCase{
            "Phase2Over",
            Rule::Phase2Over,
            0x00050717,
            {},
            "Phase segment 2 of 8 quanta is 6 quanta longer than phase segment 1 of 2 quanta; it may "
            "not be more than phase segment 1 (AT91 datasheet, CAN bit timing configuration), and the "
            "datasheet's worked example gives it one quantum more only for an odd remainder."},
        SentenceCase{
            "Reserved",
            Rule::Reserved,
            0x80003250,
            {},
            "Reserved bits 0x80000000 are set; the controller expects them to be 0 (AT91 datasheet)."},
        SentenceCase{"Rate",
                     Rule::Rate,
                     0x00043377,
                     {47923200, 500000, 20},
                     "The real bit rate of 456411.4 bit/s is 8.72 % off the nominal 500000 bit/s, more than "
                     "twice the oscillator tolerance of ± 0.95 % per node: no node at the nominal rate can "
                     "talk to this "
                     "one (CAN 2.0 / ISO 11898-1)."},
        SentenceCase{"Oscillator",
                     Rule::Oscillator,
                     0x000B2112,
                     {47923200, 500000, 20, 80, 55, 9000},
                     "The bit-rate error of 0.16 % and the oscillator's 9000 ppm (0.90 %) add up to 1.06 %, "
                     "more than the oscillator tolerance of ± 0.99 % per node (CAN 2.0 / ISO 11898-1); an "
                     "oscillator of 8300 ppm or less would fit."},
        SentenceCase{"RateMargin",
                     Rule::RateMargin,
                     0x00063244,
                     {47923200, 500000, 20},
                     "The real bit rate of 489012.2 bit/s is 2.20 % off the nominal 500000 bit/s, more than "
                     "the oscillator tolerance of ± 1.41 % per node: this node has no budget left for its "
                     "oscillator (CAN 2.0 / ISO 11898-1)."},
        // The round trip takes 4 of the 5 quanta of phase segment 1: the rate is judged with what
        // is left, and both tolerances are said.
        SentenceCase{"RateMarginOnTheBus",
                     Rule::RateMargin,
                     0x00171741,
                     {48000000, 124000, 500},
                     "The real bit rate of 125000.0 bit/s is 0.81 % off the nominal 124000 bit/s, more than "
                     "the oscillator tolerance of ± 0.34 % per node, ± 0.24 % on this bus: this node has no "
                     "budget left for its oscillator (CAN 2.0 / ISO 11898-1)."},
        SentenceCase{"Sjw",
                     Rule::Sjw,
                     0x000B2112,
                     {},
                     "SJW is 3 quanta, more than min(4, PS1 2, PS2 3) = 2 quanta (CAN 2.0 and the AT91 "
                     "datasheet: SJW <= min(4, PS1); ISO 11898-1 adds SJW <= PS2)."},
        SentenceCase{
            "Prop",
            Rule::Prop,
            0x00053255,
            {48000000, 500000, 20},
            "The propagation segment of 375.0 ns is 5.0 ns shorter than the 380.0 ns round trip on "
            "20 m with 80 ns loop delay per node and 5.5 ns/m, so the round trip takes 1 quantum of phase "
            "segment 1; the AT91 datasheet's method puts the round trip in PROPAG, and it covers 19 m "
            "of cable at these delays. The tolerance on this bus is ± 1.24 % per node against the "
            "configuration's own ± 1.25 % per node (AT91 datasheet, after the Bosch bit-timing rule)."},
        SentenceCase{
            "PropAtDelaysStated",
            Rule::Prop,
            0x00053255,
            {48000000, 500000, 20, 150, 50},
            "The propagation segment of 375.0 ns is 125.0 ns shorter than the 500.0 ns round trip on "
            "20 m with 150 ns loop delay per node and 5.0 ns/m, so the round trip takes 1 quantum of phase "
            "segment 1; "
            "the AT91 datasheet's method puts the round trip in PROPAG, and it covers 7 m of cable at these "
            "delays. The tolerance on this bus is ± 1.24 % per node against the configuration's own ± 1.25 % "
            "per node (AT91 datasheet, after the Bosch bit-timing rule)."},
        SentenceCase{
            "RoundTripOfTheNodesAlone",
            Rule::RoundTrip,
            0x00010012,
            {48000000, 1000000, 0},
            "The 160.0 ns round trip on 0 m with 80 ns loop delay per node and 5.5 ns/m takes 4 "
            "quanta, more than the 3 quanta of PROPAG and PHASE1 together (125.0 ns): no quantum of "
            "phase segment 1 is left before the sample point. That quantum is the margin arbitration "
            "and the acknowledgement need, where a node sees the other's bit a round trip late, up "
            "to a quantum later still after the other's synchronisation, and drifting until the "
            "next edge (Bosch's bit-timing paper, ISO 11898-1)."},
        SentenceCase{
            "RoundTripLongerThanTheBit",
            Rule::RoundTrip,
            0x00031431,
            {48000000, 1000000, 100},
            "The 1260.0 ns round trip on 100 m with 80 ns loop delay per node and 5.5 ns/m takes 16 "
            "quanta, more than the 9 quanta of PROPAG and PHASE1 together (750.0 ns): no quantum of "
            "phase segment 1 is left before the sample point. That quantum is the margin arbitration "
            "and the acknowledgement need, where a node sees the other's bit a round trip late, up "
            "to a quantum later still after the other's synchronisation, and drifting until the "
            "next edge (Bosch's bit-timing paper, ISO 11898-1)."},
        SentenceCase{"SamplePointAtOneMegabit",
                     Rule::SamplePoint,
                     0x000B2112,
                     {std::nullopt, 1000000, std::nullopt},
                     "The sample point at 62.5 % is outside 75 to 90 %; aim at 75 %, the target CiA DS 102 "
                     "gives for 1000 kbit/s."},
        // DS 102 lists no 900 kbit/s: the target is the one of the rate it comes from.
        SentenceCase{"SamplePointAtNineHundredKilobit",
                     Rule::SamplePoint,
                     0x000B2112,
                     {std::nullopt, 900000, std::nullopt},
                     "The sample point at 62.5 % is outside 75 to 90 %; aim at 75 %, the target CiA DS 102 "
                     "gives for 1000 kbit/s."},
        SentenceCase{"SamplePointAtEightHundredKilobit",
                     Rule::SamplePoint,
                     0x000B2112,
                     {std::nullopt, 800000, std::nullopt},
                     "The sample point at 62.5 % is outside 75 to 90 %; aim at 80 %, the target CiA DS 102 "
                     "gives for 800 kbit/s."},
        SentenceCase{"SamplePointAtFiveHundredKilobit",
                     Rule::SamplePoint,
                     0x000B2112,
                     {std::nullopt, 500000, std::nullopt},
                     "The sample point at 62.5 % is outside 75 to 90 %; aim at 87.5 %, the target CiA DS 102 "
                     "gives for 500 kbit/s."},
        SentenceCase{"SamplePointAtAListedRate",
                     Rule::SamplePoint,
                     0x000B2112,
                     {std::nullopt, 125000, std::nullopt},
                     "The sample point at 62.5 % is outside 75 to 90 %; aim at 87.5 %, the target CiA DS 102 "
                     "gives for 125 kbit/s."},
        SentenceCase{"SamplePointAtARateNotListed",
                     Rule::SamplePoint,
                     0x000B2112,
                     {std::nullopt, 300000, std::nullopt},
                     "The sample point at 62.5 % is outside 75 to 90 %; aim at 87.5 %, the target CiA DS 102 "
                     "gives for 500 kbit/s and below."},
        SentenceCase{"SamplePointWithoutARate",
                     Rule::SamplePoint,
                     0x000B2112,
                     {},
                     "The sample point at 62.5 % is outside 75 to 90 %; CiA DS 102 puts it at 75 % at 1 "
                     "Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below."},
        SentenceCase{
            "SmpIgnored",
            Rule::SmpIgnored,
            0x01003250,
            {},
            "SMP is set, but with BRP 0 the controller samples each bit once: \"SMP Sampling mode is "
            "automatically disabled if BRP = 0\" (AT91 datasheet)."}),
    CaseName());

} // namespace
