// What the AT91 CAN controller allows in one bit (AT91 datasheet, CAN bit timing configuration),
// as counts of quanta and of main-clock cycles. The register holds each count less one; the
// ranges of the segments follow from the widths of their fields.
#pragma once

#include "calc/canbrregister.h"

#include <cstdint>

struct BitTimingLimits {
    std::uint8_t MinQuanta, MaxQuanta; // per bit
    unsigned SyncQuanta;               // the synchronisation segment, always one quantum
    unsigned MinPropQuanta, MaxPropQuanta;
    unsigned MinPhase1Quanta, MaxPhase1Quanta;
    // Phase segment 2 is at least the information processing time.
    unsigned MinPhase2Quanta, MaxPhase2Quanta;
    unsigned InformationProcessingQuanta;
    unsigned MaxSjwQuanta;
    unsigned MinCyclesPerQuantum, MaxCyclesPerQuantum; // BRP + 1: BRP 0 is not allowed
};

constexpr BitTimingLimits At91Limits{
    .MinQuanta = 8,
    .MaxQuanta = 25,
    .SyncQuanta = 1,
    .MinPropQuanta = 1,
    .MaxPropQuanta = PropField.Max() + 1,
    .MinPhase1Quanta = 1,
    .MaxPhase1Quanta = Phase1Field.Max() + 1,
    .MinPhase2Quanta = 2,
    .MaxPhase2Quanta = Phase2Field.Max() + 1,
    .InformationProcessingQuanta = 2,
    .MaxSjwQuanta = SjwField.Max() + 1,
    .MinCyclesPerQuantum = 2,
    .MaxCyclesPerQuantum = BrpField.Max() + 1,
};
