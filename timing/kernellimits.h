// The Linux workflow: what the kernel's at91_can driver accepts of a bit timing (its
// can_bittiming_const), the rule of kernels from 6.3 on that SJW is no longer than either phase
// segment, and the time quantum in whole ns that iproute2 and systemd-networkd take.
#pragma once

#include "timing/bittimingproperties.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct KernelBitTimingLimits {
    const char* Name;
    unsigned Tseg1Min, Tseg1Max; // PROP + PHASE1, in quanta
    unsigned Tseg2Min, Tseg2Max; // PHASE2
    unsigned SjwMax;
    unsigned BrpMin, BrpMax; // main-clock cycles per quantum
};

// drivers/net/can/at91_can.c.
constexpr KernelBitTimingLimits At91CanDriver{.Name = "at91_can",
                                              .Tseg1Min = 4,
                                              .Tseg1Max = 16,
                                              .Tseg2Min = 2,
                                              .Tseg2Max = 8,
                                              .SjwMax = 4,
                                              .BrpMin = 2,
                                              .BrpMax = 128};

// One sentence for each limit of the driver, or of recent kernels, that the configuration breaks.
std::vector<std::string> KernelLimitFindings(const BitTimingProperties& timing);

// The kernel turns a tq in ns back into a prescaler as (clock x tq + 5 x 10^8 - 1) / 10^9, a
// rounding. A whole-ns tq that gives `cyclesPerQuantum` back, when there is one: below 1 GHz
// there always is; above it some prescalers have none.
std::optional<std::uint32_t> WholeNanosecondQuantum(std::uint32_t mck, std::uint32_t cyclesPerQuantum);

// The prescaler the kernel derives from a tq in ns at `mck`.
std::uint64_t KernelPrescaler(std::uint32_t mck, std::uint64_t quantumNs);
