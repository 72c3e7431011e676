// The bit-timing registers of other CAN controllers a bus may hold beside an AT91 node, each field
// once as its position and width, as their datasheets lay them out; each field holds its count
// less one. What one decodes to: the cycles of its clock per quantum and the counts of quanta.
#pragma once

#include "calc/registerfield.h"

#include <cstdint>

// NXP SJA1000 (datasheet, bus timing registers BTR0 and BTR1): tq = 2 x (BRP + 1) / the crystal.
constexpr RegisterField Sja1000BrpField{0, 6};   // BTR0
constexpr RegisterField Sja1000SjwField{6, 2};   // BTR0
constexpr RegisterField Sja1000Tseg1Field{0, 4}; // BTR1
constexpr RegisterField Sja1000Tseg2Field{4, 3}; // BTR1
constexpr RegisterField Sja1000SamField{7, 1};   // BTR1: 1 samples each bit three times

// ST bxCAN (reference manual RM0008, CAN_BTR): tq = (BRP + 1) / the APB clock.
constexpr RegisterField BxCanBrpField{0, 10};
constexpr RegisterField BxCanTs1Field{16, 4};
constexpr RegisterField BxCanTs2Field{20, 3};
constexpr RegisterField BxCanSjwField{24, 2};
constexpr RegisterField BxCanLbkmField{30, 1}; // loop back: it receives only what it sends itself
constexpr RegisterField BxCanSilmField{31, 1}; // silent: it receives the bus but never drives it
constexpr std::uint32_t BxCanReservedBits =
    ~(BxCanBrpField.Mask() | BxCanTs1Field.Mask() | BxCanTs2Field.Mask() | BxCanSjwField.Mask() |
      BxCanLbkmField.Mask() | BxCanSilmField.Mask());

// Bosch M_CAN (user's manual, NBTP): tq = (NBRP + 1) / the CAN clock.
constexpr RegisterField MCanNtseg2Field{0, 7};
constexpr RegisterField MCanNtseg1Field{8, 8};
constexpr RegisterField MCanNbrpField{16, 9};
constexpr RegisterField MCanNsjwField{25, 7};
constexpr std::uint32_t MCanReservedBit = 1U << 7;

struct DecodedRegister {
    std::uint32_t CyclesPerQuantum;
    unsigned Tseg1, Tseg2, Sjw; // in quanta
};

constexpr DecodedRegister DecodeSja1000(std::uint32_t btr0, std::uint32_t btr1) {
    return {2 * (Sja1000BrpField.Get(btr0) + 1), Sja1000Tseg1Field.Get(btr1) + 1,
            Sja1000Tseg2Field.Get(btr1) + 1, Sja1000SjwField.Get(btr0) + 1};
}

constexpr DecodedRegister DecodeBxCan(std::uint32_t btr) {
    return {BxCanBrpField.Get(btr) + 1, BxCanTs1Field.Get(btr) + 1, BxCanTs2Field.Get(btr) + 1,
            BxCanSjwField.Get(btr) + 1};
}

constexpr DecodedRegister DecodeMCan(std::uint32_t nbtp) {
    return {MCanNbrpField.Get(nbtp) + 1, MCanNtseg1Field.Get(nbtp) + 1, MCanNtseg2Field.Get(nbtp) + 1,
            MCanNsjwField.Get(nbtp) + 1};
}
