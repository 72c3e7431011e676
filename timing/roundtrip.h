// The round trip a sample point must wait for, exact to the tenth of a ns: the cable there and
// back and the loop delays of the two nodes at its ends (Bosch's bit-timing paper, ISO 11898-1).
#pragma once

#include <cstdint>

// 2 x cable delay x length + the two nodes' loop delays, in tenths of a ns: the delays are whole
// tenths, so the sum is exact.
std::uint64_t RoundTripTenthsNs(std::uint64_t lengthM, std::uint32_t cableTenthsNsPerM,
                                std::uint32_t loopDelaysNs);

// The longest whole length whose round trip a segment of `segmentNs` covers, compared as the
// checks compare; -1 when it covers not even the loop delays, 65535 m (the longest bus the tool
// takes) when the cable adds nothing.
std::int64_t LongestBusCovered(double segmentNs, std::uint32_t cableTenthsNsPerM, std::uint32_t loopDelaysNs);

// ceil(`tenthsNs` / a quantum of `cyclesPerQuantum` cycles at `clockHz`), exactly: tenths x clock
// stays below 2^64 for every length, delay and clock the tool takes.
unsigned QuantaCovering(std::uint64_t tenthsNs, std::uint64_t clockHz, std::uint64_t cyclesPerQuantum);
