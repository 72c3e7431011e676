/*
 * Brings a node's bit, with or without a known clock, to one form, from which the round trip in
 * quanta, the segment lengths in ns and the sample point are worked out.
 */
#include "timing/nodetiming.h"

#include "calc/at91limits.h"
#include "timing/roundtrip.h"

#include <algorithm>

NodeTiming TimingOf(const BitRecord& bit, std::uint32_t nominalBitRate) {
    const unsigned quanta = QuantaOf(bit);
    // The clock is made up so that one cycle is one quantum at the nominal rate: 500 kbit/s with
    // 16 quanta gives 8 MHz, or 125 ns.
    if (!bit.ClockHz)
        return {bit, quanta, {bit.RateErrorPpm, 1000000}, std::uint64_t{nominalBitRate} * quanta};
    return {bit, quanta,
            RateErrorOf(*bit.ClockHz, nominalBitRate, std::uint64_t{bit.CyclesPerQuantum} * quanta),
            *bit.ClockHz};
}

unsigned RoundTripQuanta(const NodeTiming& bit, std::uint64_t tripTenthsNs) {
    return QuantaCovering(tripTenthsNs, bit.QuantumClockHz, bit.Bit.CyclesPerQuantum);
}

double QuantumNs(const NodeTiming& bit) { return QuantumNs(bit.Bit.CyclesPerQuantum, bit.QuantumClockHz); }

std::optional<double> PropSegmentNs(const NodeTiming& bit) {
    if (!bit.Bit.Prop)
        return std::nullopt;
    return *bit.Bit.Prop * QuantumNs(bit);
}

double SamplePointOf(const NodeTiming& bit) {
    // A fraction of the bit, not a percentage; the cast prevents an integer division that would
    // truncate it to 0.
    return static_cast<double>(At91Limits.SyncQuanta + bit.Bit.Tseg1) / bit.Quanta;
}
