// What a bus judges of any node's bit, whatever register it comes from: its counts of quanta, the
// length of its quantum and its bit-rate error, exact.
#pragma once

#include "calc/bitrecord.h"
#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>

struct NodeTiming {
    BitRecord Bit;                // its segments, as its register sets them
    unsigned Quanta;              // synchronisation + TSEG1 + phase segment 2
    RateError Error;              // against the nominal rate
    std::uint64_t QuantumClockHz; // the quantum is Bit.CyclesPerQuantum / QuantumClockHz
};

// A bit against the nominal rate: with a clock, quanta of its cycles and the exact rate error they
// give; without one, its own bit-rate error in ppm, its quantum taken at the nominal rate, as the
// error is too small to change what the round trip takes.
NodeTiming TimingOf(const BitRecord& bit, std::uint32_t nominalBitRate);

// The quanta the round trip of `tripTenthsNs` takes, ceil(round trip / tq), exactly.
unsigned RoundTripQuanta(const NodeTiming& bit, std::uint64_t tripTenthsNs);

// Its time quantum in ns.
double QuantumNs(const NodeTiming& bit);

// The propagation segment in ns; empty with one TSEG1 field.
std::optional<double> PropSegmentNs(const NodeTiming& bit);

double SamplePointOf(const NodeTiming& bit);
