// What an engineer weighs when choosing a configuration, derived from its register fields.
#pragma once

#include "calc/canbittiming.h"

#include <cstdint>

// The register fields of one configuration, as counts less one, the way CAN_BR holds them.
struct BitTimingFields {
    std::uint8_t Brp, Prop, Phase1, Phase2, Sjw;
};

// Quanta per bit: synchronisation, propagation and the two phase segments.
unsigned QuantsPerBit(const BitTimingFields& fields);

// The realised time quantum, (Brp + 1) / Mck, in nanoseconds.
double QuantumNanoseconds(const BitTimingFields& fields, std::uint32_t mck);

// The position of the sample point within the bit, as a fraction: the end of phase segment 1,
// (1 + (Prop + 1) + (Phase1 + 1)) / quanta.
double SamplePoint(const BitTimingFields& fields);

// The bit rate the configuration really runs at, Mck / ((Brp + 1) x quanta), in bit/s.
double RealBitRate(const BitTimingFields& fields, std::uint32_t mck);

// The largest relative clock difference between two nodes that the bit timing survives, as a
// fraction: the smaller of min(PS1, PS2) / (2 x (13 x quanta - PS2)) and SJW / (20 x quanta),
// the two bit-timing conditions of CAN 2.0 / ISO 11898-1, with PS1, PS2 and SJW in quanta.
double OscillatorTolerance(const BitTimingFields& fields);

// Everything above for a calculated configuration, with its input.
struct TimingAnalysis {
    double QuantumNs;
    double SamplePoint;   // fraction of the bit
    double BitRate;       // bit/s
    double BitRateError;  // (BitRate - Baud x 1000) / (Baud x 1000)
    double Tolerance;     // fraction
    double PropDelayNs;   // the bus round trip the propagation segment must cover
    double PropSegmentNs; // what it does cover, (Prop + 1) x tq
};

TimingAnalysis Analyse(const CanBitInput& input, const CanBitTiming& timing);
