// The round trip a sample point must wait for, exact to the tenth of a ns: the cable there and
// back and the loop delays of the two nodes at its ends (Bosch's bit-timing paper, ISO 11898-1).
#pragma once

#include <cstdint>
#include <limits>

// The longest bus the tool takes, in m.
constexpr std::int64_t LongestBusLengthM = std::numeric_limits<std::uint16_t>::max();

// 2 x cable delay x length + the two nodes' loop delays, in tenths of a ns: the delays are whole
// tenths, so the sum is exact.
std::uint64_t RoundTripTenthsNs(std::uint64_t lengthM, std::uint32_t cableTenthsNsPerM,
                                std::uint32_t loopDelaysNs);

// The longest whole length whose round trip a segment of `segmentNs` covers, compared as the
// checks compare; -1 when it covers not even the loop delays, LongestBusLengthM when the cable adds
// nothing.
std::int64_t LongestBusCovered(double segmentNs, std::uint32_t cableTenthsNsPerM, std::uint32_t loopDelaysNs);

// ceil(`tenthsNs` / a quantum of `cyclesPerQuantum` cycles at `clockHz`), exactly: tenths x clock
// stays below 2^64 for every length, delay and clock the tool takes.
unsigned QuantaCovering(std::uint64_t tenthsNs, std::uint64_t clockHz, std::uint64_t cyclesPerQuantum);

// The inverse: the longest whole length whose round trip takes no more than `quanta` such quanta,
// exactly, and at most LongestBusLengthM. `quanta` covers at least the loop delays.
std::uint64_t LongestBusWithinQuanta(std::uint64_t quanta, std::uint64_t clockHz,
                                     std::uint64_t cyclesPerQuantum, std::uint32_t cableTenthsNsPerM,
                                     std::uint32_t loopDelaysNs);
