#include "calc/canbittiming.h"

#include "calc/canbrregister.h"
#include "calc/floatquotient.h"

#include <cmath>

namespace {

// Turns cycles per bit at kbit/s into cycles per bit at bit/s. Kept in double: the product is
// rounded to float once, which for every float equals the float nearest to b / 1000.
constexpr double PerKilo = 0.001;

const char* const QuantsBelowMin = "Quants<8";
const char* const QuantsAboveMax = "Quants>25";
const char* const IdealBrpZero = "Brp==0"; // the ideal quantum is 0 cycles
const char* const UsedBrpZero = "Brp==0";  // the used quantum is 1 cycle
const char* const BrpAboveMax = "Brp>127";
const char* const PropAboveMax = "Prop>7";
const char* const Phase1AboveMax = "Phase1>7";
const char* const Phase2Zero = "Phase2==0";
const char* const Phase2AboveMax = "Phase2>7";

// The records of the entry call in progress; valid only while it runs.
const CanBitInput* CurrentInput = nullptr;
CanBitTiming* CurrentTiming = nullptr;

// Rounds half up, as the truncation of value + 0.5 in at least double precision.
std::int64_t RoundHalfUp(double value) { return static_cast<std::int64_t>(value + 0.5); }

// Each `float` in the two functions below is a deliberate single-precision rounding, not a
// shortcut: the results that engineers compare against, and the automatic search's ties, depend
// on exactly these roundings.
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

// The per-quanta step for a count within MinQuants..MaxQuants, given CyclesPerBit of the
// current input.
const char* CalcForValidQuants(std::uint8_t quants, float cyclesPerBit) {
    // A copy: the result's byte-wide fields could alias the input for all the compiler knows.
    const CanBitInput input = *CurrentInput;
    CanBitTiming& timing = *CurrentTiming;

    // The ideal quantum in main-clock cycles, Mck / (Baud * 1000 * quants).
    const float idealCycles = cyclesPerBit / static_cast<float>(quants);
    if (idealCycles == 0)
        return IdealBrpZero;

    // idealCycles is below 2^20 here, so the rounded count fits easily.
    const auto usedCycles = static_cast<std::int32_t>(RoundHalfUp(idealCycles));
    timing.Error = static_cast<float>((idealCycles - static_cast<double>(usedCycles)) / idealCycles);
    timing.Brp = static_cast<std::uint8_t>(usedCycles - 1);
    const float quantumSeconds = FloatQuotient(static_cast<float>(usedCycles), input.Mck);
    if (usedCycles == 1)
        return UsedBrpZero;
    if (usedCycles == 0 || usedCycles > static_cast<std::int32_t>(MaxBrp + 1))
        return BrpAboveMax;

    const std::int64_t propQuanta = RoundHalfUp(BusRoundTripSeconds(input.Dist) / quantumSeconds);
    timing.Prop = static_cast<std::uint8_t>(propQuanta >= 1 ? propQuanta - 1 : 0);
    if (propQuanta > static_cast<std::int64_t>(MaxSegment + 1))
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
    if (quants < MinQuants)
        return QuantsBelowMin;
    if (quants > MaxQuants)
        return QuantsAboveMax;
    return CalcForValidQuants(quants, CyclesPerBit(*CurrentInput));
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

    // What CalcForQuants does for every count, with the count-free part computed once.
    const float cyclesPerBit = CyclesPerBit(*CurrentInput);
    float bestError = 1e20F;
    bool found = false;
    std::uint8_t bestQuants = MinQuants;
    for (std::uint8_t quants = MinQuants; quants <= MaxQuants; ++quants) {
        if (CalcForValidQuants(quants, cyclesPerBit) != nullptr)
            continue;
        found = true;
        const float error = std::fabs(CurrentTiming->Error);
        // Strict on purpose: an equal error keeps the earlier, smaller count.
        if (!(error >= bestError)) {
            bestError = error;
            bestQuants = quants;
        }
    }
    // The record holds what the last count left; the chosen one is computed again.
    if (found)
        CalcForValidQuants(bestQuants, cyclesPerBit);
    return found;
}
