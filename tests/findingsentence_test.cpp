// The one sentence of each rule, with the numbers that break it.
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include "tests/casename.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(FindingSentence(row.Broken, DescribeTiming(row.Word, row.Bus)), row.Sentence);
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
