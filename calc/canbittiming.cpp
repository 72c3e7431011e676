#include "calc/canbittiming.h"

#include "calc/at91limits.h"
#include "calc/busmodel.h"
#include "calc/canbrregister.h"
#include "calc/floatquotient.h"

#include <array>
#include <cmath>

namespace {

// Turns cycles per bit at kbit/s into cycles per bit at bit/s. Kept in double: the product is
// rounded to float once, which for every float equals the float nearest to b / 1000.
constexpr double PerKilo = 0.001;

// The calculation's own fixed messages, each beside the limit it names (At91Limits, or the
// register field's width).
const char* const QuantsBelowMin = "Quants<8";  // MinQuanta
const char* const QuantsAboveMax = "Quants>25"; // MaxQuanta
const char* const IdealBrpZero = "Brp==0";      // the ideal quantum is 0 cycles
const char* const UsedBrpZero = "Brp==0";       // the used quantum is 1 cycle, below MinCyclesPerQuantum
const char* const BrpAboveMax = "Brp>127";      // MaxCyclesPerQuantum, MaxBrp
const char* const PropAboveMax = "Prop>7";      // MaxPropQuanta
const char* const Phase1AboveMax = "Phase1>7";  // MaxSegment
const char* const Phase2Zero = "Phase2==0";     // MinPhase2Quanta, the information processing time
const char* const Phase2AboveMax = "Phase2>7";  // MaxSegment

// The records of the entry call in progress; valid only while it runs.
const CanBitInput* CurrentInput = nullptr;
CanBitTiming* CurrentTiming = nullptr;

// Rounds half up, as the truncation of value + 0.5 in at least double precision.
std::int64_t RoundHalfUp(double value) { return static_cast<std::int64_t>(value + 0.5); }

// Each `float` below is a deliberate single-precision rounding, not a shortcut: the results that
// engineers compare against, and the automatic search's ties, depend on exactly these roundings.
//
// The main-clock cycles of one bit, Mck / (Baud * 1000), the part of the ideal quantum that no
// quanta count changes. A bit rate of 0 faults here, as the division would.
float CyclesPerBit(const CanBitInput& input) {
    if (input.Baud == 0)
        throw FloatingPointFault(input.Mck == 0 ? InvalidOperationText : DivisionByZeroText);
    const float clock = static_cast<float>(input.Mck);
    const float cyclesPerKbit = clock / static_cast<float>(input.Baud);
    return static_cast<float>(cyclesPerKbit * PerKilo);
}

// The arithmetic of one count, stage by stage, with no limit tested yet. Each stage depends only
// on the ones before it for the same count, so the automatic search runs a stage for every count
// before the next: the divisions of different counts then overlap instead of waiting on the
// limit tests.
struct QuantaArithmetic {
    float IdealCycles;       // the ideal quantum in main-clock cycles, Mck / (Baud * 1000 * quants)
    std::int32_t UsedCycles; // rounded half up; idealCycles is below 2^20, so it fits easily
    float Error;             // (ideal - used) / ideal
    float QuantumSeconds;    // used / Mck, rounded once
    std::int64_t PropQuanta; // the round trip in quanta, rounded half up; 0 for an unusable quantum
};

float IdealCycles(float cyclesPerBit, std::uint8_t quants) {
    return cyclesPerBit / static_cast<float>(quants);
}

std::int32_t UsedCycles(float idealCycles) { return static_cast<std::int32_t>(RoundHalfUp(idealCycles)); }

float QuantumError(float idealCycles, std::int32_t usedCycles) {
    return static_cast<float>((idealCycles - static_cast<double>(usedCycles)) / idealCycles);
}

float QuantumSeconds(std::int32_t usedCycles, std::uint32_t mck) {
    return FloatQuotient(static_cast<float>(usedCycles), mck);
}

bool UsableCycles(std::int32_t usedCycles) {
    return usedCycles >= static_cast<std::int32_t>(At91Limits.MinCyclesPerQuantum) &&
           usedCycles <= static_cast<std::int32_t>(At91Limits.MaxCyclesPerQuantum);
}

// Only a quantum the limits accept is divided by; another gives 0, which no test reads.
std::int64_t PropQuanta(std::uint16_t dist, std::int32_t usedCycles, float quantumSeconds) {
    const float divisor = UsableCycles(usedCycles) ? quantumSeconds : 1.0F;
    const std::int64_t quanta = RoundHalfUp(BusRoundTripSeconds(dist) / divisor);
    return UsableCycles(usedCycles) ? quanta : 0;
}

QuantaArithmetic ArithmeticFor(const CanBitInput& input, std::uint8_t quants, float cyclesPerBit) {
    QuantaArithmetic a{};
    a.IdealCycles = IdealCycles(cyclesPerBit, quants);
    a.UsedCycles = UsedCycles(a.IdealCycles);
    a.Error = QuantumError(a.IdealCycles, a.UsedCycles);
    a.QuantumSeconds = QuantumSeconds(a.UsedCycles, input.Mck);
    a.PropQuanta = PropQuanta(input.Dist, a.UsedCycles, a.QuantumSeconds);
    return a;
}

// The per-quanta step's limit tests and writes, in the calculation's order, for a count within
// the controller allows whose arithmetic is done.
const char* ApplyToCurrentTiming(std::uint8_t quants, const QuantaArithmetic& a) {
    CanBitTiming& timing = *CurrentTiming;
    if (a.IdealCycles == 0)
        return IdealBrpZero;
    timing.Error = a.Error;
    timing.Brp = static_cast<std::uint8_t>(a.UsedCycles - 1);
    if (a.UsedCycles == 1)
        return UsedBrpZero;
    if (!UsableCycles(a.UsedCycles))
        return BrpAboveMax;

    timing.Prop = static_cast<std::uint8_t>(a.PropQuanta >= 1 ? a.PropQuanta - 1 : 0);
    if (a.PropQuanta > static_cast<std::int64_t>(At91Limits.MaxPropQuanta))
        return PropAboveMax;

    // What is left after synchronisation and propagation goes to the phase segments; phase
    // segment 2 takes the odd quantum. Too few quanta wrap the 8-bit fields past 7.
    const int phaseQuanta = quants - 2 - timing.Prop;
    const int phase2 = phaseQuanta % 2 == 0 ? phaseQuanta / 2 - 1 : (phaseQuanta + 1) / 2 - 1;
    const int phase1 = phaseQuanta % 2 == 0 ? phase2 : phase2 - 1;
    timing.Phase1 = static_cast<std::uint8_t>(phase1);
    timing.Phase2 = static_cast<std::uint8_t>(phase2);
    if (timing.Phase1 > MaxSegment)
        return Phase1AboveMax;
    if (timing.Phase2 == 0)
        return Phase2Zero;
    if (timing.Phase2 > MaxSegment)
        return Phase2AboveMax;

    timing.Sjw = static_cast<std::uint8_t>(timing.Phase2 < MaxSjw ? timing.Phase2 : MaxSjw);
    timing.Quants = quants;
    timing.CanBr = PackCanBr({timing.Brp, timing.Prop, timing.Phase1, timing.Phase2, timing.Sjw, false});
    return nullptr;
}

const char* CalcForQuants(std::uint8_t quants) {
    if (quants < At91Limits.MinQuanta)
        return QuantsBelowMin;
    if (quants > At91Limits.MaxQuanta)
        return QuantsAboveMax;
    // A copy: the result's byte-wide fields could alias the input for all the compiler knows.
    const CanBitInput input = *CurrentInput;
    return ApplyToCurrentTiming(quants, ArithmeticFor(input, quants, CyclesPerBit(input)));
}

} // namespace

const char* CalcManual(const CanBitInput* input, CanBitTiming* result, std::uint8_t quants) {
    CurrentInput = input;
    CurrentTiming = result;
    return CalcForQuants(quants);
}

bool CalcAuto(const CanBitInput* input, CanBitTiming* result) {
    CurrentInput = input;
    CurrentTiming = result;

    // What CalcForQuants does for every count, with the count-free part computed once and each
    // stage of the arithmetic run for all counts before the next.
    const CanBitInput in = *CurrentInput;
    const float cyclesPerBit = CyclesPerBit(in);
    constexpr std::size_t Counts = At91Limits.MaxQuanta - At91Limits.MinQuanta + 1;
    auto quantsAt = [](std::size_t i) { return static_cast<std::uint8_t>(At91Limits.MinQuanta + i); };
    std::array<QuantaArithmetic, Counts> counts;
    for (std::size_t i = 0; i < Counts; ++i)
        counts[i].IdealCycles = IdealCycles(cyclesPerBit, quantsAt(i));
    for (QuantaArithmetic& a : counts)
        a.UsedCycles = UsedCycles(a.IdealCycles);
    for (QuantaArithmetic& a : counts)
        a.Error = QuantumError(a.IdealCycles, a.UsedCycles);
    for (QuantaArithmetic& a : counts)
        a.QuantumSeconds = QuantumSeconds(a.UsedCycles, in.Mck);
    for (QuantaArithmetic& a : counts)
        a.PropQuanta = PropQuanta(in.Dist, a.UsedCycles, a.QuantumSeconds);

    float bestError = 1e20F;
    bool found = false;
    std::size_t best = 0;
    for (std::size_t i = 0; i < Counts; ++i) {
        if (ApplyToCurrentTiming(quantsAt(i), counts[i]) != nullptr)
            continue;
        found = true;
        const float error = std::fabs(CurrentTiming->Error);
        // Strict on purpose: an equal error keeps the earlier, smaller count.
        if (!(error >= bestError)) {
            bestError = error;
            best = i;
        }
    }
    // The record holds what the last count left; the chosen one is applied again.
    if (found)
        ApplyToCurrentTiming(quantsAt(best), counts[best]);
    return found;
}
