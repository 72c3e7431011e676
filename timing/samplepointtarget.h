// The sample point each bit rate aims at, after CiA DS 102's bit-timing table: 75 % at 1 Mbit/s,
// 80 % at 800 kbit/s, 87.5 % at 500 kbit/s and below. Between its rates, as the Linux kernel
// does: above 800 kbit/s 75 %, above 500 kbit/s 80 %.
#pragma once

#include <cstdint>

// In tenths of a percent.
std::uint16_t SamplePointTargetPermille(std::uint32_t bitRate);

// "75 % at 1 Mbit/s, 80 % at 800 kbit/s and 87.5 % at 500 kbit/s and below": the table in words.
const char* SamplePointTargetsText();
