// The two sides of a node's clock budget, exact: what a bit timing tolerates, and what its
// bit-rate error spends of it. Both are fractions of small integers; the doubles are derived.
#pragma once

#include "calc/bitrecord.h"

#include <cstdint>
#include <optional>

struct Fraction {
    std::uint64_t Num, Den;

    double Value() const { return static_cast<double>(Num) / static_cast<double>(Den); }
};

// Its value, where there is one.
inline std::optional<double> ValueOf(const std::optional<Fraction>& fraction) {
    return fraction ? std::optional<double>(fraction->Value()) : std::nullopt;
}

// a < b, exactly.
constexpr bool Less(const Fraction& a, const Fraction& b) {
    __extension__ using Product = unsigned __int128;
    return Product{a.Num} * b.Den < Product{b.Num} * a.Den;
}

__extension__ typedef __int128 WideInteger;

// A signed fraction whose terms may reach 2^126, as the margins between two nodes' clocks do; it
// compares exactly without multiplying the terms out.
struct Ratio {
    WideInteger Num, Den; // Den > 0

    double Value() const { return static_cast<double>(Num) / static_cast<double>(Den); }
};
bool Less(const Ratio& a, const Ratio& b);

// The standard's two conditions on a node's oscillator deviation: the smaller of min(PS1, PS2) /
// (2 x (13 x quanta - PS2)) and SJW / (20 x quanta), with PS1, PS2 and SJW in quanta (CAN 2.0 /
// ISO 11898-1 bit-timing conditions, after Bosch's bit-timing paper: staying in step across 13
// bits with the phase buffers, and resynchronising within one bit by the jump width).
Fraction StandardToleranceOfSegments(unsigned quanta, unsigned phase1, unsigned phase2, unsigned jumpWidth);

// The condition the standard's two leave out: the phase error is counted in whole quanta, so a
// resynchronised bit begins up to a quantum before the edge it synchronised on (the edge lies
// anywhere in the quantum that becomes SYNC_SEG). A node resynchronised on another's edge, which
// then drives what the other samples (its error flag 6 bits after the other's, its
// acknowledgement or its flag 10 bits after the edge), is thus up to a quantum early, and drifts
// further ahead until then. The other samples it in time only if that stays within PS2 less the
// quantum plus the round trip between them, which delays what it sees: 24 bits of one node's
// drift against the other's, as the later error flag ends 12 bits after the edge,
//     2 x df x 12 x quanta <= PS2 - 1 + round trip (in quanta),
// the acknowledgement's 10 bits needing less. The round trip is the pair's shortest, of two nodes
// side by side, as a bus's nearest two are: `sideBySideQuanta`. For a node that never drives the
// bus the condition does not arise.
Fraction QuantisedPhaseTolerance(unsigned quanta, unsigned phase2, const Fraction& sideBySideQuanta);

// The largest oscillator deviation of one node the bit timing survives: the least of the standard's
// two conditions and, where the node drives the bus, the quantised phase condition.
Fraction ToleranceOfSegments(unsigned quanta, unsigned phase1, unsigned phase2, unsigned jumpWidth,
                             const std::optional<Fraction>& sideBySideQuanta);

// Phase segment 1 as the bus leaves it: what of the round trip's `roundTripQuanta` PROP does not
// cover is taken out of PHASE1 (Bosch's bit-timing paper, ISO 11898-1: the sample point must come
// after the round trip); never more than PS1. With one TSEG1 field the round trip is taken out of
// TSEG1, and at least the one quantum PROP takes at least (ISO 11898-1: PROP is 1 quantum or
// more), so that the bit judges as the same bit split into PROP and PHASE1 would. Zero or less: the
// round trip reaches the sample point.
int EffectivePhase1(const BitRecord& bit, unsigned roundTripQuanta);

// The time quantum in ns: `cyclesPerQuantum` cycles of `clockHz`.
inline double QuantumNs(std::uint64_t cyclesPerQuantum, std::uint64_t clockHz) {
    return static_cast<double>(cyclesPerQuantum) * 1e9 / static_cast<double>(clockHz);
}

// The bit's tolerance with phase segment 1 as the bus leaves it, 0 where nothing of it is left;
// with no round trip, its own; `sideBySideQuanta` as ToleranceOfSegments takes it.
Fraction ToleranceOfBit(const BitRecord& bit, unsigned roundTripQuanta,
                        const std::optional<Fraction>& sideBySideQuanta);

// The same by the standard's two conditions alone, as the tool shows beside its own.
Fraction StandardToleranceOfBit(const BitRecord& bit, unsigned roundTripQuanta);

// (real - nominal) / nominal of a bit of `cyclesPerBit` main-clock cycles, as
// (Mck - nominal x cycles) / (nominal x cycles).
struct RateError {
    std::int64_t Difference;
    std::uint64_t NominalCycles;

    double Value() const { return static_cast<double>(Difference) / static_cast<double>(NominalCycles); }
    std::uint64_t Distance() const {
        return static_cast<std::uint64_t>(Difference < 0 ? -Difference : Difference);
    }
};

// Exact while Mck and nominal x cycles stay below 2^53, as they do for the register's reach.
RateError RateErrorOf(std::uint32_t mck, std::uint64_t nominalBitRate, std::uint64_t cyclesPerBit);

// One node's budget: its own bit-rate error and its oscillator's deviation together may take up
// the tolerance, no more (CAN 2.0 / ISO 11898-1). What the error leaves for the oscillator, in
// whole ppm rounded down, negative when the error alone is beyond the tolerance.
std::int64_t OscillatorBudgetPpm(const Fraction& tolerance, const RateError& error);

// |error| + oscillatorPpm / 10^6 > tolerance, exactly.
bool BeyondTolerance(const Fraction& tolerance, const RateError& error, std::uint32_t oscillatorPpm);

// |error| <= tolerance / 2, exactly: the error leaves at least half the tolerance to the oscillator.
bool LeavesHalfTheTolerance(const Fraction& tolerance, const RateError& error);

// |error| > 2 x tolerance: no node at the nominal rate follows this one (CAN 2.0 / ISO 11898-1: two
// nodes may differ by twice the tolerance, one at each end of the band).
bool BeyondTwiceTheTolerance(const Fraction& tolerance, const RateError& error);
