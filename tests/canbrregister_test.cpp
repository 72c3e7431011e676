// The CAN_BR word layout: where each field sits, and that packing and unpacking are inverses; and
// each controller's descriptor, bit by bit.
#include "calc/bitrecord.h"
#include "calc/canbrregister.h"
#include "calc/controllers.h"

#include <gtest/gtest.h>

namespace {

TEST(CanBrRegister, FieldsSitWhereTheControllerReadsThem) {
    // One field at its largest value at a time, against the word the datasheet's layout gives.
    EXPECT_EQ(PackCanBr({0, 0, 0, 7, 0, false}), 0x00000007U);
    EXPECT_EQ(PackCanBr({0, 0, 7, 0, 0, false}), 0x00000070U);
    EXPECT_EQ(PackCanBr({0, 7, 0, 0, 0, false}), 0x00000700U);
    EXPECT_EQ(PackCanBr({0, 0, 0, 0, 3, false}), 0x00003000U);
    EXPECT_EQ(PackCanBr({127, 0, 0, 0, 0, false}), 0x007F0000U);
    EXPECT_EQ(PackCanBr({0, 0, 0, 0, 0, true}), 0x01000000U);
    EXPECT_EQ(CanBrReservedBits, 0xFE80C888U);
    EXPECT_EQ(MaxBrp, 127U);
    EXPECT_EQ(MaxSegment, 7U);
    EXPECT_EQ(MaxSjw, 3U);
}

TEST(CanBrRegister, TooWideValuesDoNotSpillIntoTheNeighbour) {
    EXPECT_EQ(PackCanBr({0, 0, 0, 8, 0, false}), 0U);
    EXPECT_EQ(PackCanBr({0, 0, 0, 0, 4, false}), 0U);
}

TEST(CanBrRegister, UnpackingThenPackingGivesTheWordLessItsReservedBits) {
    for (const std::uint32_t word : {0x00000000U, 0x000B2112U, 0x00053255U, 0x01053255U, 0xFFFFFFFFU,
                                     0x80003250U, 0x007F3777U, 0x01000001U}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(PackCanBr(UnpackCanBr(word)), word & ~CanBrReservedBits);
    }
    const CanBrFields fields = UnpackCanBr(0x01053255U);
    EXPECT_EQ(fields.Brp, 5);
    EXPECT_EQ(fields.Prop, 2);
    EXPECT_EQ(fields.Phase1, 5);
    EXPECT_EQ(fields.Phase2, 5);
    EXPECT_EQ(fields.Sjw, 3);
    EXPECT_TRUE(fields.Smp);
}

// Each word of a controller's register: its fields, mode bits and unused bits cover the word once
// each, so a field set at a wrong position or width shows as a gap or an overlap.
TEST(ControllerDescriptors, EachBitOfAWordBelongsToOneFieldOrIsUnused) {
    for (const ControllerDescriptor* controller :
         {&At91Descriptor, &Sja1000Descriptor, &BxCanDescriptor, &MCanDescriptor}) {
        for (std::size_t w = 0; w < controller->WordCount; ++w) {
            SCOPED_TRACE(std::string(controller->Name) + " " + controller->Words[w].Name);
            std::uint32_t covered = 0, overlaps = 0;
            const auto take = [&](std::size_t word, std::uint32_t mask) {
                if (word != w)
                    return;
                overlaps |= covered & mask;
                covered |= mask;
            };
            for (const std::optional<TimingField>& field :
                 {std::optional(controller->Prescaler), controller->Prop, controller->Phase1,
                  controller->Tseg1, std::optional(controller->Tseg2), std::optional(controller->Sjw)})
                if (field)
                    take(field->Word, field->Bits.Mask());
            for (const std::optional<ModeBit>& mode :
                 {controller->ThreeSamples, controller->LoopBack, controller->Silent})
                if (mode)
                    take(mode->Word, mode->Bit.Mask());
            take(w, controller->Words[w].UnusedBits);
            const int bits = 4 * controller->Words[w].HexDigits;
            EXPECT_EQ(overlaps, 0U);
            EXPECT_EQ(covered, bits >= 32 ? 0xFFFFFFFFU : (1U << bits) - 1);
        }
    }
}

// By hand from each datasheet: the counts each register's fields mean.
TEST(ControllerDescriptors, DecodeIntoCountsOfQuantaAndCycles) {
    const struct {
        const ControllerDescriptor* Controller;
        std::array<std::uint32_t, 2> Words;
        DecodedRegister Expected;
    } cases[] = {
        {&Sja1000Descriptor, {0x00, 0x1C}, {2, 13, 2, 1}}, // tq = 2 x (BRP + 1) cycles
        {&Sja1000Descriptor, {0xC3, 0x2F}, {8, 16, 3, 4}},
        {&BxCanDescriptor, {0x003C0003, 0}, {4, 13, 4, 1}},
        {&MCanDescriptor, {0x02040C01, 0}, {5, 13, 2, 2}},
        {&At91Descriptor, {0x00051741, 0}, {6, 13, 2, 2}}, // PROPAG 8 + PHASE1 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Controller->Name);
        const DecodedRegister decoded = CountsOf(*c.Controller, c.Words);
        EXPECT_EQ(decoded.CyclesPerQuantum, c.Expected.CyclesPerQuantum);
        EXPECT_EQ(decoded.Tseg1, c.Expected.Tseg1);
        EXPECT_EQ(decoded.Tseg2, c.Expected.Tseg2);
        EXPECT_EQ(decoded.Sjw, c.Expected.Sjw);
    }
    EXPECT_EQ(FieldName(Sja1000Descriptor, *Sja1000Descriptor.Tseg1), "BTR1 TSEG1");
    // The search's shortcut from the fields reads the same counts as the word's decoding.
    for (const std::uint32_t word : {0x00000000U, 0x000B2112U, 0x01053255U, 0x007F3777U, 0x01000001U}) {
        SCOPED_TRACE(word);
        const BitRecord fromWord = BitOfCanBr(word, 48000000),
                        fromFields = BitOfFields(UnpackCanBr(word), 48000000);
        EXPECT_EQ(fromFields.Tseg1, fromWord.Tseg1);
        EXPECT_EQ(fromFields.Prop, fromWord.Prop);
        EXPECT_EQ(fromFields.Phase2, fromWord.Phase2);
        EXPECT_EQ(fromFields.Sjw, fromWord.Sjw);
        EXPECT_EQ(fromFields.CyclesPerQuantum, fromWord.CyclesPerQuantum);
        EXPECT_EQ(fromFields.ThreeSamples, fromWord.ThreeSamples);
    }
    EXPECT_EQ(Tseg1Name(At91Descriptor), "PROPAG and PHASE1 together");
}

} // namespace
