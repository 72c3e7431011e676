// The sample point each bit rate aims at, after CiA DS 102's bit-timing table: 75 % at 1 Mbit/s,
// 80 % at 800 kbit/s, 87.5 % at 500 kbit/s and below. Between its rates, as the Linux kernel
// does: above 800 kbit/s 75 %, above 500 kbit/s 80 %.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The bit rates CiA DS 102's table lists, in bit/s, slowest first.
constexpr std::array<std::uint32_t, 8> CiaBitRates{10000,  20000,  50000,  125000,
                                                   250000, 500000, 800000, 1000000};

// In tenths of a percent.
std::uint16_t SamplePointTargetPermille(std::uint32_t bitRate);

// "75 % at 1 Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below": the table in words.
const char* SamplePointTargetsText();

// The target of `bitRate` with the rate of CiA DS 102's table it comes from, written as the table
// writes it: "75 %, the target CiA DS 102 gives for 1000 kbit/s" above 800 kbit/s; "80 %, ... for
// 800 kbit/s" above 500 kbit/s; "87.5 %, ... for 125 kbit/s" at a rate the table lists (10, 20, 50,
// 125, 250, 500 kbit/s), else "... for 500 kbit/s and below".
std::string SamplePointTargetText(std::uint32_t bitRate);
