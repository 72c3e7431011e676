// The bit timing a Linux interface runs with, read from what `ip -details -json link show` prints:
// an array of links whose linkinfo.info_data holds bittiming, bittiming_const, clock and ctrlmode.
#pragma once

#include "calc/controllers.h"
#include "timing/kernellimits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct IpLink {
    std::string Name;                       // ifname
    const ControllerDescriptor* Controller; // the register its driver writes: AT91, SJA1000 or M_CAN
    const KernelBitTimingLimits* Driver;    // that driver's limits, as its bittiming_const shows them
    RegisterWords Words;                    // that register, as the driver writes it from the timing
    std::uint32_t Clock;                    // Hz the register's prescaler divides
    std::uint32_t ReachedBitRate;           // bit/s: the rate the kernel reached, not the one asked for
    bool Fd = false;                        // CAN FD: a data phase beside the nominal one
};

// What a dump of every link holds: the links of a driver whose controller the tool knows, and why
// each other link was left out.
struct IpLinks {
    std::vector<IpLink> Can;          // in order
    std::vector<std::string> Skipped; // "lo: not a CAN link (loopback)", "can1: driven by mcp251x, not
                                      // at91_can, sja1000 or m_can", "can2: a CAN link whose bit timing
                                      // was never set"
};

// Every link of the dump, in order; `name` is the input's, for the messages. A link of the
// at91_can, sja1000 or m_can driver is read into its controller's register as the driver writes
// it (the SJA1000's crystal twice the driver's clock); another driver's is skipped. Throws
// InputError naming the link, or the byte where the JSON breaks, when such a link's bit timing
// lacks a field or holds one its register cannot, or when the dump holds no such link at all
// (naming what it skipped).
IpLinks ReadIpLinks(std::string_view json, const std::string& name);
