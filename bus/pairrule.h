// Two nodes of one bus: a receiver R stays in step with a transmitter T while their clocks differ
// by no more than twice R's tolerance, |e_T - e_R| + osc_T + osc_R <= 2 x tol_R, with e each
// node's signed bit-rate error and osc its oscillator's deviation (CAN 2.0 / ISO 11898-1: the
// oscillator tolerance holds between each receiver and each transmitter, both off their nominal
// clocks).
#pragma once

#include "timing/ratebudget.h"

#include <cstdint>

// One side of a pair: its bit-rate error and its oscillator.
struct PairSide {
    RateError Error;
    std::uint32_t OscillatorPpm;
};

// tol_R - (|e_T - e_R| + osc_T + osc_R) / 2, exact: what is left of what the receiver allows, on
// each node's scale. The pair fits when it is not negative.
Ratio PairMargin(const PairSide& transmitter, const PairSide& receiver, const Fraction& receiverTolerance);

// |e_T - e_R| + osc_T + osc_R, for the sentences.
double MutualDeviation(const PairSide& transmitter, const PairSide& receiver);

// The largest whole ppm that R's or T's oscillator could have for the pair to fit, the other's
// held; negative when not even a perfect oscillator would do.
std::int64_t OscillatorRoomPpm(const PairSide& transmitter, const PairSide& receiver,
                               const Fraction& receiverTolerance, bool ofTransmitter);
