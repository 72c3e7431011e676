// What a bus judges of any node's bit, whatever register it comes from: its counts of quanta, the
// length of its quantum and its bit-rate error, exact.
#pragma once

#include "calc/canbrregister.h"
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

// An AT91 node's bit: quanta of BRP + 1 main-clock cycles.
NodeTiming BitOfFields(const CanBrFields& fields, std::uint32_t mck, std::uint32_t nominalBitRate);

// A bit given in quanta with its own bit-rate error in ppm; its quantum is taken at the nominal
// rate, as the error is too small to change what the round trip takes.
NodeTiming BitOfSegments(unsigned tseg1, std::optional<unsigned> prop, unsigned phase2, unsigned sjw,
                         std::int32_t rateErrorPpm, std::uint32_t nominalBitRate);

// A bit another controller's register gives: quanta of `cyclesPerQuantum` cycles of `clockHz`.
NodeTiming BitOfRegister(unsigned tseg1, unsigned phase2, unsigned sjw, std::uint32_t clockHz,
                         std::uint32_t cyclesPerQuantum, std::uint32_t nominalBitRate);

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
