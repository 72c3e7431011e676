// The CAN_BR baud-rate register of the AT91 CAN controller: each field once, as its position and
// width in the word (AT91 datasheet, CAN Baudrate Register), with packing and unpacking side by
// side. Every other bit of the word is reserved and reads as 0.
#pragma once

#include "calc/registerfield.h"

#include <cstdint>

constexpr RegisterField Phase2Field{0, 3}; // PHASE2: quanta of phase segment 2, less one
constexpr RegisterField Phase1Field{4, 3}; // PHASE1: quanta of phase segment 1, less one
constexpr RegisterField PropField{8, 3};   // PROPAG: quanta of the propagation segment, less one
constexpr RegisterField SjwField{12, 2};   // SJW: resynchronisation jump width, less one
constexpr RegisterField BrpField{16, 7};   // BRP: main-clock cycles per time quantum, less one
constexpr RegisterField SmpField{24, 1};   // SMP: 1 samples each bit three times

// The largest value each field holds, as a register value (a count less one).
constexpr unsigned MaxBrp = BrpField.Max();      // 127
constexpr unsigned MaxSegment = PropField.Max(); // 7: PROPAG, PHASE1, PHASE2
constexpr unsigned MaxSjw = SjwField.Max();      // 3
static_assert(Phase1Field.Max() == MaxSegment && Phase2Field.Max() == MaxSegment);

// The bits no field uses.
constexpr std::uint32_t CanBrReservedBits = ~(Phase2Field.Mask() | Phase1Field.Mask() | PropField.Mask() |
                                              SjwField.Mask() | BrpField.Mask() | SmpField.Mask());

// The register's fields as register values, the way the word holds them.
struct CanBrFields {
    std::uint8_t Brp, Prop, Phase1, Phase2, Sjw;
    bool Smp;
};

// Values wider than their field are cut to its width, so no field spills into its neighbour.
constexpr std::uint32_t PackCanBr(const CanBrFields& fields) {
    return Phase2Field.Put(fields.Phase2) | Phase1Field.Put(fields.Phase1) | PropField.Put(fields.Prop) |
           SjwField.Put(fields.Sjw) | BrpField.Put(fields.Brp) | SmpField.Put(fields.Smp ? 1 : 0);
}

// The reserved bits are not part of the fields; CanBrReservedBits & word has them.
constexpr CanBrFields UnpackCanBr(std::uint32_t word) {
    return {
        static_cast<std::uint8_t>(BrpField.Get(word)),    static_cast<std::uint8_t>(PropField.Get(word)),
        static_cast<std::uint8_t>(Phase1Field.Get(word)), static_cast<std::uint8_t>(Phase2Field.Get(word)),
        static_cast<std::uint8_t>(SjwField.Get(word)),    SmpField.Get(word) != 0};
}
