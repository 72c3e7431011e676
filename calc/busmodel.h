// The bus the calculation assumes: the signal runs there and back, 5.5 ns per metre of cable,
// plus a fixed 80 ns for the transmitter and receiver, the AT91 datasheet's example figures.
#pragma once

constexpr double CableDelayPerMetre = 5.5e-9; // s/m
constexpr double NodeLoopDelay = 8e-8;        // s

// The time the propagation segment must cover on a bus of `lengthM` metres, in seconds.
constexpr double BusRoundTripSeconds(double lengthM, double nodeLoopDelay = NodeLoopDelay,
                                     double cableDelayPerMetre = CableDelayPerMetre) {
    return 2.0 * (lengthM * cableDelayPerMetre + nodeLoopDelay);
}
