// What a bus judges of any node's bit, whatever register it comes from: its counts of quanta, the
// length of its quantum and its bit-rate error, exact.
#pragma once

#include "calc/bitrecord.h"
#include "timing/ratebudget.h"

#include <cstdint>
#include <optional>

struct NodeTiming {
    unsigned Quanta;              // synchronisation + TSEG1 + phase segment 2
    unsigned Tseg1;               // propagation and phase segment 1 together
    std::optional<unsigned> Prop; // where the register splits TSEG1; empty for one TSEG1 field
    unsigned Phase2, Sjw;
    RateError Error;       // against the nominal rate
    std::uint64_t ClockHz; // the quantum is CyclesPerQuantum / ClockHz
    std::uint64_t CyclesPerQuantum;
};

// A bit against the nominal rate: with a clock, quanta of its cycles and the exact rate error they
// give; without one, its own bit-rate error in ppm, its quantum taken at the nominal rate, as the
// error is too small to change what the round trip takes.
NodeTiming TimingOf(const BitRecord& bit, std::uint32_t nominalBitRate);

// The quanta the round trip of `tripTenthsNs` takes, ceil(round trip / tq), exactly.
unsigned RoundTripQuanta(const NodeTiming& bit, std::uint64_t tripTenthsNs);

// Phase segment 1 as the round trip leaves it (Bosch's bit-timing paper, ISO 11898-1: the sample
// point comes after the round trip): what PROP does not cover comes out of PHASE1; with one TSEG1
// field, out of TSEG1. Zero or less: the round trip reaches the sample point.
int EffectivePhase1(const NodeTiming& bit, unsigned roundTripQuanta);

// The tolerance with that phase segment 1, 0 where none is left; with no round trip, the bit's own.
Fraction ToleranceOfBit(const NodeTiming& bit, unsigned roundTripQuanta = 0);

// The propagation segment in ns; empty with one TSEG1 field.
std::optional<double> PropSegmentNs(const NodeTiming& bit);

double SamplePointOf(const NodeTiming& bit);
