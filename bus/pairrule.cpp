#include "bus/pairrule.h"

#include <cmath>
#include <numeric>

namespace {

using Wide = WideInteger;

constexpr std::uint64_t PartsPerMillion = 1000000;

// The terms of the slack, 2 x tol_R - mutual deviation, over tD x L x 10^6, with L the least common multiple
// of the two rate errors' denominators. The denominators reach about 2^44 (a bit of 385 quanta of 512 cycles
// at 65 Mbit/s), so L stays below 2^88, the denominator below 2^122 and the numerator below 2^124.
struct SlackTerms {
    Wide Num, Den;
    Wide PerMillion; // the denominator over 10^6
};

SlackTerms Terms(const PairSide& t, const PairSide& r, const Fraction& tolerance) {
    const std::uint64_t commonFactor = std::gcd(t.Error.NominalCycles, r.Error.NominalCycles);
    const Wide lcm = Wide{t.Error.NominalCycles / commonFactor} * r.Error.NominalCycles;
    const Wide difference = Wide{t.Error.Difference} * (lcm / t.Error.NominalCycles) -
                            Wide{r.Error.Difference} * (lcm / r.Error.NominalCycles);
    const Wide distance = difference < 0 ? -difference : difference;
    const Wide oscillators = Wide{t.OscillatorPpm} + r.OscillatorPpm;
    const Wide den = Wide{tolerance.Den} * lcm * PartsPerMillion;
    const Wide allowed = 2 * Wide{tolerance.Num} * lcm * PartsPerMillion;
    const Wide spent = Wide{tolerance.Den} * (distance * PartsPerMillion + oscillators * lcm);
    return {allowed - spent, den, Wide{tolerance.Den} * lcm};
}

} // namespace

Ratio PairMargin(const PairSide& transmitter, const PairSide& receiver, const Fraction& receiverTolerance) {
    const SlackTerms terms = Terms(transmitter, receiver, receiverTolerance);
    return {terms.Num, 2 * terms.Den};
}

double MutualDeviation(const PairSide& transmitter, const PairSide& receiver) {
    return std::abs(transmitter.Error.Value() - receiver.Error.Value()) +
           (transmitter.OscillatorPpm + receiver.OscillatorPpm) / 1e6;
}

std::int64_t OscillatorRoomPpm(const PairSide& transmitter, const PairSide& receiver,
                               const Fraction& receiverTolerance, bool ofTransmitter) {
    // With that oscillator at 0 ppm, the slack in ppm is what it could take.
    PairSide t = transmitter, r = receiver;
    (ofTransmitter ? t : r).OscillatorPpm = 0;
    const SlackTerms terms = Terms(t, r, receiverTolerance);
    Wide quotient = terms.Num / terms.PerMillion;
    if (terms.Num % terms.PerMillion != 0 && terms.Num < 0)
        --quotient; // rounded down, also below zero
    return static_cast<std::int64_t>(quotient);
}
