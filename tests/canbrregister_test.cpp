// The CAN_BR word layout: where each field sits, and that packing and unpacking are inverses.
#include "calc/canbrregister.h"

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

} // namespace
