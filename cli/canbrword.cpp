#include "canbrword.h"

#include "report.h"

namespace {

constexpr unsigned SmpShift = 24;

constexpr std::uint32_t FieldMask(unsigned bits, unsigned shift) {
    return ((std::uint32_t{1} << bits) - 1) << shift;
}

constexpr std::uint32_t UsedBits = FieldMask(3, CanBrPhase2Shift) | FieldMask(3, CanBrPhase1Shift) |
                                   FieldMask(3, CanBrPropShift) | FieldMask(2, CanBrSjwShift) |
                                   FieldMask(7, CanBrBrpShift) | FieldMask(1, SmpShift);

std::uint8_t Field(std::uint32_t word, unsigned bits, unsigned shift) {
    return static_cast<std::uint8_t>((word & FieldMask(bits, shift)) >> shift);
}

} // namespace

DecodedCanBr DecodeCanBr(std::uint32_t word) {
    DecodedCanBr decoded{{Field(word, 7, CanBrBrpShift), Field(word, 3, CanBrPropShift),
                          Field(word, 3, CanBrPhase1Shift), Field(word, 3, CanBrPhase2Shift),
                          Field(word, 2, CanBrSjwShift)},
                         Field(word, 1, SmpShift) != 0,
                         {}};
    if (const std::uint32_t reserved = word & ~UsedBits; reserved != 0)
        decoded.Problems.push_back("Reserved bits " + CanBrText(reserved) +
                                   " are set; the controller expects them to be 0.");
    if (decoded.Fields.Brp == 0)
        decoded.Problems.push_back("BRP is 0; a time quantum needs at least 2 main-clock cycles.");
    if (decoded.Fields.Phase2 == 0)
        decoded.Problems.push_back("PHASE2 is 0; phase segment 2 needs at least 2 quanta.");
    return decoded;
}
