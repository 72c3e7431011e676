#include "calc/floatquotient.h"

#include "calc/bitcast.h"

#include <cmath>
#include <limits>

float FloatQuotient(float numerator, std::uint32_t divisor) {
    const double quotient = static_cast<double>(numerator) / divisor;
    const float nearest = static_cast<float>(quotient);

    // Narrowing from double cannot step over a float midpoint (midpoints are doubles), so it can
    // only go wrong when the double quotient is such a midpoint: of the 29 fraction bits that a
    // normal float drops, just the highest one is set.
    constexpr int DroppedBits = std::numeric_limits<double>::digits - std::numeric_limits<float>::digits;
    constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;
    constexpr std::uint64_t MidpointBits = std::uint64_t{1} << (DroppedBits - 1);
    const auto bits = bit_cast<std::uint64_t>(quotient);
    if ((bits & DroppedMask) != MidpointBits)
        return nearest;

    // The exact sign of midpoint * divisor - numerator, from one fused multiply-add, says on
    // which side of the midpoint the true quotient lies.
    const double excess = std::fma(quotient, static_cast<double>(divisor), -static_cast<double>(numerator));
    if (excess == 0)
        return nearest; // a true tie, already rounded to even
    const auto towardZero = static_cast<float>(bit_cast<double>(bits & ~DroppedMask));
    const float awayFromZero =
        std::nextafter(towardZero, std::copysign(std::numeric_limits<float>::infinity(), towardZero));
    const bool exactBelowMidpoint = excess > 0;
    return exactBelowMidpoint ? std::fmin(towardZero, awayFromZero) : std::fmax(towardZero, awayFromZero);
}
