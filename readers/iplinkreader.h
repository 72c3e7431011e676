// The bit timing a Linux interface runs with, read from what `ip -details -json link show` prints:
// an array of links whose linkinfo.info_data holds bittiming, bittiming_const, clock and ctrlmode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct IpLink {
    std::string Name;             // ifname
    std::uint32_t Word;           // the CAN_BR word of its bit timing
    std::uint32_t Clock;          // Hz
    std::uint32_t ReachedBitRate; // bit/s: the rate the kernel reached, not the one asked for
};

// What a dump of every link holds: the links of the at91_can driver, and why each other link was
// left out.
struct IpLinks {
    std::vector<IpLink> Can;          // in order
    std::vector<std::string> Skipped; // "lo: not a CAN link (loopback)", "can1: driven by mcp251x, not
                                      // at91_can", "can2: a CAN link whose bit timing was never set"
};

// Every link of the dump, in order; `name` is the input's, for the messages. Only an at91_can
// link is read: another driver's controller is not the AT91's. Throws InputError naming the link,
// or the byte where the JSON breaks, when an at91_can link's bit timing lacks a field or holds one
// the AT91 register cannot, or when the dump holds no such link at all (naming what it skipped).
IpLinks ReadIpLinks(std::string_view json, const std::string& name);
