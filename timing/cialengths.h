// The longest bus CiA DS 102's bit-timing table gives for each of its bit rates, for a note where a
// bus is longer: the tool still judges the timing at the length given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct CiaLength {
    std::uint32_t BitRate; // bit/s
    std::uint32_t LengthM;
};

// Fastest first.
constexpr std::array<CiaLength, 8> CiaLengths{{{1000000, 25},
                                               {800000, 50},
                                               {500000, 100},
                                               {250000, 250},
                                               {125000, 500},
                                               {50000, 1000},
                                               {20000, 2500},
                                               {10000, 5000}}};

// The row that holds for `bitRate`: its own, between two listed rates the faster one's, below the
// slowest the slowest's; none above 1000 kbit/s, beyond the table.
std::optional<CiaLength> CiaLengthFor(std::uint32_t bitRate);
