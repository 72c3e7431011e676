// Exact time for the bit timing logic: whole ticks of a unit that every clock period and every
// delay of the run divides, so that no step rounds and no drift creeps in.
#pragma once

#include <cstdint>
#include <stdexcept>

__extension__ typedef __int128 Ticks; // GCC and Clang both have it; C++ names no type so wide

// Rounds down and up to a multiple of `step`, for times that are never negative.
constexpr Ticks FloorTo(Ticks t, Ticks step) { return t / step * step; }
constexpr Ticks CeilTo(Ticks t, Ticks step) { return (t + step - 1) / step * step; }

constexpr Ticks Gcd(Ticks a, Ticks b) {
    while (b != 0) {
        const Ticks r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// The least common multiple, refused where it leaves too little room for the run's times.
inline Ticks Lcm(Ticks a, Ticks b) {
    constexpr Ticks Most = Ticks{1} << 110; // about 1.3e33: a second of it still fits 2^127 with room
    // Checked before the product, which may not fit even 128 bits.
    const Ticks reduced = a > 0 && b > 0 ? a / Gcd(a, b) : 0;
    if (reduced <= 0 || reduced > Most / b)
        throw std::range_error("the clocks and delays have no common time unit small enough to count in");
    return reduced * b;
}
