/*
 * Ranks two configurations exactly, by fractions and integers, so that rounding cannot swap
 * near-equal ones. KeyOfBit turns one bit's timing and rate error into a key, and KeyBefore walks
 * two such keys from the weightiest member down, stopping at the first that differs. Keys compare
 * meaningfully only when built for the same request, since the target and the nominal rate are
 * left out of the stored distances.
 */
#include "search/rankkey.h"

#include "calc/at91limits.h"
#include "timing/timingchecks.h"

namespace {

// -1, 0 or 1 as a ranks before, with or after b on one key where the smaller comes first.
template <typename T> int Order(const T& a, const T& b) { return Less(a, b) ? -1 : Less(b, a) ? 1 : 0; }

int OrderOfBus(const RankKey& a, const RankKey& b) {
    if (!a.Bus || !b.Bus)
        return 0;
    if (a.Bus->FailingPairs != b.Bus->FailingPairs)
        return a.Bus->FailingPairs < b.Bus->FailingPairs ? -1 : 1;
    // With no failing pair WorstMargin is no shortfall, so it is left out and the later keys
    // decide.
    if (a.Bus->FailingPairs == 0)
        return 0;
    // The arguments are swapped because Order puts the smaller first and here the larger margin,
    // the one nearer 0, must win.
    return Order(b.Bus->WorstMargin, a.Bus->WorstMargin); // the smaller shortfall first
}

// The larger tolerance first, or on a bus the larger margin of the worst pair received.
int OrderOfTolerance(const RankKey& a, const RankKey& b) {
    if (a.Bus && b.Bus)
        return Order(b.Bus->ReceiverMargin, a.Bus->ReceiverMargin);
    return Order(b.Tolerance, a.Tolerance);
}

} // namespace

bool KeyBefore(const RankKey& a, const RankKey& b) {
    // Each key is worked out only where the ones before it tie: the search asks this often.
    if (const int bus = OrderOfBus(a, b))
        return bus < 0;
    if (a.LeavesHalfToOscillators != b.LeavesHalfToOscillators)
        return a.LeavesHalfToOscillators;
    if (a.SampleInBand != b.SampleInBand)
        return a.SampleInBand;
    if (a.Phase1HoldsPhase2 != b.Phase1HoldsPhase2)
        return a.Phase1HoldsPhase2;
    // Both flags are equal by now, so testing a's covers b as well.
    if (!a.Phase1HoldsPhase2) {
        // Compared in clock cycles, as the quanta of the two may differ in length.
        if (a.Phase1LeftCycles != b.Phase1LeftCycles)
            return a.Phase1LeftCycles > b.Phase1LeftCycles;
        if (const int tolerance = OrderOfTolerance(a, b))
            return tolerance < 0;
    }
    // The distances are scaled by their own quanta: 1000 over 16 quanta is 62.5 permille off and
    // ranks before 1000 over 8, which is 125.
    if (const int sample = Order(Fraction{a.SampleDistance, a.Quanta}, Fraction{b.SampleDistance, b.Quanta}))
        return sample < 0;
    if (const int rate =
            Order(Fraction{a.RateDistance, a.CyclesPerBit}, Fraction{b.RateDistance, b.CyclesPerBit}))
        return rate < 0;
    if (a.PropCovers != b.PropCovers)
        return a.PropCovers;
    if (const int tolerance = OrderOfTolerance(a, b))
        return tolerance < 0;
    if (a.Sjw != b.Sjw)
        return a.Sjw > b.Sjw;
    if (a.Quanta != b.Quanta)
        return a.Quanta > b.Quanta;
    if (a.Prop != b.Prop)
        return a.Prop > b.Prop;
    // Strict, so two equal keys rank neither way, as std::min_element needs of its comparison.
    return a.Phase1 > b.Phase1;
}

std::uint32_t SampleDistanceOf(unsigned tseg1, unsigned quanta, std::uint16_t targetPermille) {
    const std::uint64_t sample = std::uint64_t{1000} * (At91Limits.SyncQuanta + tseg1),
                        target = std::uint64_t{targetPermille} * quanta;
    // The smaller is taken from the larger because an unsigned difference would wrap below zero.
    return static_cast<std::uint32_t>(sample > target ? sample - target : target - sample);
}

// Bus stays empty here, so OrderOfBus ties until a caller fills it in.
RankKey KeyOfBit(const BitRecord& bit, unsigned roundTripQuanta, const std::optional<Fraction>& sideBySideQuanta,
                 const RateError& error, std::uint16_t targetPermille, bool targetGiven) {
    const unsigned quanta = QuantaOf(bit);
    RankKey key;
    key.Tolerance = ToleranceOfBit(bit, roundTripQuanta, sideBySideQuanta);
    key.LeavesHalfToOscillators = LeavesHalfTheTolerance(key.Tolerance, error);
    key.SampleInBand = targetGiven || !SamplePointOutsideBand(At91Limits.SyncQuanta + bit.Tseg1, quanta);
    key.Phase1HoldsPhase2 =
        targetGiven || EffectivePhase1(bit, roundTripQuanta) >= static_cast<int>(bit.Phase2);
    // Widened to a signed type before multiplying, so that a PHASE1 used up by the round trip
    // stays zero or negative and ranks last.
    key.Phase1LeftCycles = std::int64_t{EffectivePhase1(bit, roundTripQuanta)} * bit.CyclesPerQuantum;
    key.SampleDistance = SampleDistanceOf(bit.Tseg1, quanta, targetPermille);
    key.Quanta = quanta;
    key.RateDistance = error.Distance();
    key.CyclesPerBit = bit.CyclesPerQuantum * quanta;
    key.PropCovers = !bit.Prop || *bit.Prop >= roundTripQuanta;
    key.Sjw = bit.Sjw;
    key.Prop = bit.Prop.value_or(0);
    key.Phase1 = bit.Tseg1 - bit.Prop.value_or(0);
    return key;
}

// Must follow the order of the tests in KeyBefore; a change to one needs the other.
const char* RankingText() {
    return "the bit-rate error leaving at least half the tolerance on the bus to the oscillators, the "
           "sample point within 75 to 90 % (CiA DS 102), the round trip leaving at least as many quanta "
           "of PHASE1 as PHASE2 has (where none does, the longest PHASE1 left after it, in time, then the "
           "largest tolerance on the bus), the sample point nearest the target, the smallest |bit-rate error|, "
           "PROPAG covering the round trip, the largest tolerance on the bus, the largest SJW, then more "
           "quanta, a longer propagation segment, a later sample point (a --sample-point of one's own "
           "drops the band and PHASE1's quanta)";
}

// PROP and PHASE1 are summed so that splits of one TSEG1 match: 5 + 7 and 4 + 8 both give 12.
TimingOfKey TimingOf(const RankKey& key) { return {key.CyclesPerBit, key.Quanta, key.Prop + key.Phase1}; }

bool KeySameTiming(const RankKey& a, const RankKey& b) { return TimingOf(a) == TimingOf(b); }
