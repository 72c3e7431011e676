// The Linux workflow: what each kernel driver of a controller this tool knows accepts of a bit
// timing (its can_bittiming_const in Debian's Linux 6.1) and which clock it counts, the rule of
// kernels from 6.3 on that SJW is no longer than either phase segment, and the time quantum in
// whole ns that iproute2 and systemd-networkd take.
#pragma once

#include "calc/controllers.h"
#include "timing/bittimingproperties.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KernelBitTimingLimits {
    const char* Name;
    Controller Kind;
    // The driver's clock.freq is the controller's clock divided by this, and its brp counts that
    // clock's cycles per quantum.
    unsigned ClockDivider;
    unsigned Tseg1Min, Tseg1Max; // prop-seg + phase-seg1, in quanta
    unsigned Tseg2Min, Tseg2Max; // phase-seg2
    unsigned SjwMax;
    unsigned BrpMin, BrpMax;
};

// drivers/net/can/at91_can.c: clock.freq is the main clock.
inline constexpr KernelBitTimingLimits At91CanDriver{.Name = "at91_can",
                                                     .Kind = Controller::At91,
                                                     .ClockDivider = 1,
                                                     .Tseg1Min = 4,
                                                     .Tseg1Max = 16,
                                                     .Tseg2Min = 2,
                                                     .Tseg2Max = 8,
                                                     .SjwMax = 4,
                                                     .BrpMin = 2,
                                                     .BrpMax = 128};

// drivers/net/can/sja1000/sja1000.c: clock.freq is the crystal divided by 2 (sja1000_platform.c
// and the bus glue), so its brp is BTR0's BRP + 1.
inline constexpr KernelBitTimingLimits Sja1000Driver{.Name = "sja1000",
                                                     .Kind = Controller::Sja1000,
                                                     .ClockDivider = 2,
                                                     .Tseg1Min = 1,
                                                     .Tseg1Max = 16,
                                                     .Tseg2Min = 1,
                                                     .Tseg2Max = 8,
                                                     .SjwMax = 4,
                                                     .BrpMin = 1,
                                                     .BrpMax = 64};

// drivers/net/can/m_can/m_can.c, m_can_bittiming_const_31X (the NBTP layout of M_CAN 3.1 on):
// clock.freq is the CAN clock.
inline constexpr KernelBitTimingLimits MCanDriver{.Name = "m_can",
                                                  .Kind = Controller::MCan,
                                                  .ClockDivider = 1,
                                                  .Tseg1Min = 2,
                                                  .Tseg1Max = 256,
                                                  .Tseg2Min = 2,
                                                  .Tseg2Max = 128,
                                                  .SjwMax = 128,
                                                  .BrpMin = 1,
                                                  .BrpMax = 512};

// The same driver for an M_CAN core before 3.1 (m_can_bittiming_const_30X), which a dump's
// bittiming_const shows by its tseg1 of at most 64: the same NBTP word, other limits.
inline constexpr KernelBitTimingLimits MCan30Driver{.Name = "m_can",
                                                    .Kind = Controller::MCan,
                                                    .ClockDivider = 1,
                                                    .Tseg1Min = 2,
                                                    .Tseg1Max = 64,
                                                    .Tseg2Min = 1,
                                                    .Tseg2Max = 16,
                                                    .SjwMax = 16,
                                                    .BrpMin = 1,
                                                    .BrpMax = 1024};

// Every driver above but the older M_CAN's, in the order the help lists them.
inline constexpr const KernelBitTimingLimits* AllDrivers[] = {&At91CanDriver, &Sja1000Driver, &MCanDriver};

// What a driver takes fits its controller's register: an ip line the driver accepts sets a value
// the register's fields hold. The m_can driver's limits for cores before 3.1 allow a brp of up to
// 1024, which the NBTP word it writes cannot hold; the tool refuses such a link when it reads it.
constexpr bool FitsTheRegister(const KernelBitTimingLimits& driver, const ControllerDescriptor& controller) {
    const CountLimit tseg1{ShortestTseg1(controller), LongestTseg1(controller), nullptr};
    return driver.Kind == controller.Kind &&
           driver.BrpMin * driver.ClockDivider >= controller.Prescaler.Limit.Min &&
           driver.BrpMax * driver.ClockDivider <= controller.Prescaler.Limit.Max &&
           driver.Tseg1Min >= tseg1.Min && driver.Tseg1Max <= tseg1.Max &&
           driver.Tseg2Min >= controller.Tseg2.Limit.Min && driver.Tseg2Max <= controller.Tseg2.Limit.Max &&
           driver.SjwMax <= controller.Sjw.Limit.Max;
}
static_assert(FitsTheRegister(At91CanDriver, At91Descriptor) &&
              FitsTheRegister(Sja1000Driver, Sja1000Descriptor) &&
              FitsTheRegister(MCanDriver, MCanDescriptor));

// The driver a dump's bittiming_const names so ("sja1000"); none for another name.
const KernelBitTimingLimits* DriverNamed(std::string_view name);

// The driver of the controller in Linux 6.1; none for the bxCAN, which has none there, nor for a
// node given in quanta, which names no controller.
const KernelBitTimingLimits* DriverOf(Controller controller);

// What an ip or networkd line sets for a bit: the driver's clock and prescaler, the tq in whole
// ns that gives that prescaler back where there is one, and the segments. A register with one
// TSEG1 field is written with prop-seg 1 and the rest of TSEG1 as phase-seg1, the split the sjw
// rule reads, so that kernels from 6.3 on take what the tool does not flag.
struct KernelTiming {
    std::uint32_t ClockHz;
    std::uint32_t Brp;
    std::optional<std::uint32_t> QuantumNs;
    unsigned Prop, Phase1, Phase2, Sjw;
};

KernelTiming KernelTimingOf(const KernelBitTimingLimits& driver, const BitTimingProperties& timing);

// One sentence for each limit of the driver, or of recent kernels, that the line breaks.
std::vector<std::string> KernelLimitFindings(const KernelBitTimingLimits& driver, const KernelTiming& timing);

// The kernel turns a tq in ns back into a prescaler as (clock x tq + 5 x 10^8 - 1) / 10^9, a
// rounding. A whole-ns tq that gives `cyclesPerQuantum` back, when there is one: below 1 GHz
// there always is; above it some prescalers have none.
std::optional<std::uint32_t> WholeNanosecondQuantum(std::uint32_t mck, std::uint32_t cyclesPerQuantum);

// The prescaler the kernel derives from a tq in ns at `mck`.
std::uint64_t KernelPrescaler(std::uint32_t mck, std::uint64_t quantumNs);
