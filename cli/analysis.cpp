/*
 * Derives the timing figures of one configuration from its register fields, which hold counts less
 * one, so each formula adds the 1 back. Analyse is the entry: it copies the calculated fields into
 * BitTimingFields and combines the other functions' results, with no state kept between calls.
 */
#include "cli/analysis.h"

#include <algorithm>

unsigned QuantsPerBit(const BitTimingFields& fields) {
    return 1U + (fields.Prop + 1U) + (fields.Phase1 + 1U) + (fields.Phase2 + 1U);
}

double QuantumNanoseconds(const BitTimingFields& fields, std::uint32_t mck) {
    return (fields.Brp + 1.0) * 1e9 / mck;
}

double SamplePoint(const BitTimingFields& fields) {
    return (1.0 + (fields.Prop + 1.0) + (fields.Phase1 + 1.0)) / QuantsPerBit(fields);
}

// With Mck 48000000, Brp 5 and 16 quanta per bit: 48000000 / (6 x 16) = 500000 bit/s.
double RealBitRate(const BitTimingFields& fields, std::uint32_t mck) {
    return mck / ((fields.Brp + 1.0) * QuantsPerBit(fields));
}

double OscillatorTolerance(const BitTimingFields& fields) {
    const double quants = QuantsPerBit(fields);
    const double phase1 = fields.Phase1 + 1.0;
    const double phase2 = fields.Phase2 + 1.0;
    const double jumpWidth = fields.Sjw + 1.0;
    // Resynchronising within a bit (SJW) and staying in step across ten bits of a stuffed
    // stream with the phase buffers (min(PS1, PS2)), per ISO 11898-1 bit-timing conditions.
    const double byPhaseBuffers = std::min(phase1, phase2) / (2.0 * (13.0 * quants - phase2));
    // At 16 quanta with both phase segments 4, the phase buffers allow 4 / 408, about 0.98 %; SJW
    // 1 allows 1 / 320, about 0.31 %, and decides, while SJW 4 would leave the decision to the
    // buffers.
    const double byJumpWidth = jumpWidth / (20.0 * quants);
    return std::min(byPhaseBuffers, byJumpWidth);
}

TimingAnalysis Analyse(const CanBitInput& input, const CanBitTiming& timing) {
    const BitTimingFields fields{timing.Brp, timing.Prop, timing.Phase1, timing.Phase2, timing.Sjw};
    const double wanted = input.Baud * 1000.0;
    const double bitRate = RealBitRate(fields, input.Mck);
    const double quantumNs = QuantumNanoseconds(fields, input.Mck);
    return {quantumNs,
            SamplePoint(fields),
            bitRate,
            (bitRate - wanted) / wanted,
            OscillatorTolerance(fields),
            BusRoundTripSeconds(input.Dist) * 1e9,
            (timing.Prop + 1.0) * quantumNs};
}
