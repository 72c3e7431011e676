#include "timing/recommend.h"

#include "calc/at91limits.h"
#include "calc/canbrregister.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/configurationsearch.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <optional>

namespace {

std::uint64_t Distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// The quanta the round trip takes at BRP `brp`, where the request names a length.
std::optional<unsigned> RoundTripQuantaAt(std::uint32_t cyclesPerQuantum, const RecommendRequest& request) {
    if (!request.Bus.Dist)
        return std::nullopt;
    return RoundTripQuantaOf(*request.Bus.Dist, request.Bus, *request.Bus.Mck, cyclesPerQuantum);
}

RankKey KeyOf(const CanBrFields& f, const RecommendRequest& request) {
    const BitRecord bit = BitOfFields(f);
    const std::uint32_t quanta = QuantaOf(bit);
    const std::uint32_t cycles = bit.CyclesPerQuantum * quanta;
    const std::optional<unsigned> roundTrip = RoundTripQuantaAt(bit.CyclesPerQuantum, request);
    RankKey key{};
    key.RateDistance = RateErrorOf(*request.Bus.Mck, *request.Bus.BitRate, cycles).Distance();
    key.CyclesPerBit = cycles;
    key.Noted = HasNote(bit, roundTrip);
    key.SampleDistance =
        static_cast<std::uint32_t>(Distance(std::uint64_t{1000} * (At91Limits.SyncQuanta + bit.Tseg1),
                                            std::uint64_t{request.SamplePointPermille} * quanta));
    key.Quanta = quanta;
    key.Tolerance = ToleranceOfBit(bit, roundTrip.value_or(0));
    key.Sjw = bit.Sjw;
    key.Prop = *bit.Prop;
    key.Phase1 = bit.Tseg1 - *bit.Prop;
    return key;
}

// Keeps the best `best.size()` candidates in rank order, one of each timing.
class BestList {
  public:
    explicit BestList(std::span<Candidate> best) : Best(best) {}

    bool Full() const { return Size == Best.size(); }
    const Candidate& Worst() const { return Best[Size - 1]; }
    std::size_t Count() const { return Size; }
    bool Admits(const RankKey& key) const { return !Full() || KeyBefore(key, Worst().Key); }

    void Insert(const Candidate& candidate) {
        // The list holds at most one configuration of the candidate's timing: the better stays.
        for (std::size_t i = 0; i < Size; ++i)
            if (SameTiming(candidate, Best[i])) {
                if (!RanksBefore(candidate, Best[i]))
                    return;
                std::copy(Best.begin() + static_cast<std::ptrdiff_t>(i + 1),
                          Best.begin() + static_cast<std::ptrdiff_t>(Size),
                          Best.begin() + static_cast<std::ptrdiff_t>(i));
                --Size;
                break;
            }
        std::size_t at = Size < Best.size() ? Size++ : Size - 1;
        for (; at > 0 && RanksBefore(candidate, Best[at - 1]); --at)
            Best[at] = Best[at - 1];
        Best[at] = candidate;
    }

  private:
    std::span<Candidate> Best;
    std::size_t Size = 0;
};

// The exact bit-rate error of `quanta` quanta of BRP `brp`, as a fraction.
double RateErrorMagnitude(std::uint32_t quanta, std::uint32_t brp, const RecommendRequest& request) {
    return std::fabs(
        RateErrorOf(*request.Bus.Mck, *request.Bus.BitRate, std::uint64_t{brp + 1} * quanta).Value());
}

// Every split of `quanta` quanta of BRP `brp` into segments that could be usable: PHASE2 at
// least 2 quanta, SJW no larger than the rules allow, the round trip leaving some of phase segment
// 1 and the tolerance on the bus covering the rate error. The cheap tests are the rules' own
// functions; the checks then decide.
void OfferSplits(std::uint32_t quanta, std::uint32_t brp, const RecommendRequest& request, BestList& best) {
    const unsigned roundTrip = *RoundTripQuantaAt(brp + 1, request);
    const double rateError = RateErrorMagnitude(quanta, brp, request);
    ForEachSplit(quanta, [&](std::uint32_t prop, std::uint32_t phase1, std::uint32_t phase2) {
        if (EffectivePhase1(BitOfFields(FieldsOf(brp, prop, phase1, phase2, 1)), roundTrip) <= 0)
            return;
        // The largest SJW the rules allow ranks first; smaller ones only fill the later places.
        for (std::uint32_t sjw = LargestSjwOf(phase1, phase2); sjw >= 1; --sjw) {
            const CanBrFields fields = FieldsOf(brp, prop, phase1, phase2, sjw);
            if (rateError > ToleranceOfBit(BitOfFields(fields), roundTrip).Value() ||
                !best.Admits(KeyOf(fields, request)))
                break;
            const Candidate candidate = Evaluate(PackCanBr(fields), request);
            if (Usable(candidate.Judged.Checks))
                best.Insert(candidate);
        }
    });
}

// The longest round trip a configuration within the clock's reach leaves a quantum of phase
// segment 1 after, PROPAG and PHASE1 less one quantum, keeping every rule that does not depend on
// the length; in ns, empty when there is none.
std::optional<double> LongestUsableRoundTripNs(const RecommendRequest& request) {
    RecommendRequest anyLength = request;
    anyLength.Bus.Dist = std::nullopt;
    std::optional<double> longest;
    ForEachNearConfiguration(
        *request.Bus.Mck, *request.Bus.BitRate, request.Quanta, [&](const CanBrFields& fields) {
            // PROPAG and PHASE1 less the quantum of PHASE1 to spare.
            const BitRecord bit = BitOfFields(fields);
            const double segmentNs = (bit.Tseg1 - 1) * QuantumNs(bit.CyclesPerQuantum, *request.Bus.Mck);
            if (longest && segmentNs <= *longest)
                return;
            if (Usable(Judge(PackCanBr(fields), anyLength.Bus).Checks))
                longest = segmentNs;
        });
    return longest;
}

// The best tolerance on the bus that a configuration of each BRP and quanta count can have while it
// keeps every rule that does not depend on the bit rate: PHASE2 no longer than PHASE1, SJW within
// both, a quantum of PHASE1 left after the round trip. It depends on the clock and the length
// only, so one table serves every bit rate; a cell is worked out when a rate first reaches it.
class ToleranceByTiming {
  public:
    explicit ToleranceByTiming(const RecommendRequest& request) : Request(request) {}

    // Calls visit(tolerance, error) for every BRP and quanta count within reach of `bitRate`,
    // nearest rate first, until it returns false.
    template <typename Visit> void ForEachNear(std::uint32_t bitRate, Visit visit) const {
        // Beyond the search bound no tolerance reaches.
        CyclesByRateError walk(*Request.Bus.Mck, bitRate);
        bool goOn = true;
        for (std::uint32_t cycles = walk.Next(); goOn && cycles != 0 && !walk.OutOfReach(cycles);
             cycles = walk.Next())
            ForEachQuantum(cycles, Request.Quanta, [&](std::uint32_t quanta, std::uint32_t brp) {
                if (!goOn)
                    return;
                const Fraction tolerance = Best(brp, quanta);
                if (tolerance.Num > 0)
                    goOn = visit(tolerance, RateErrorOf(*Request.Bus.Mck, bitRate, cycles));
            });
    }

  private:
    // Worked out the first time a walk reaches it.
    Fraction Best(std::uint32_t brp, std::uint32_t quanta) const {
        const std::size_t column = quanta - At91Limits.MinQuanta, at = brp * QuantaCounts + column;
        Fraction& cell = Cells[brp][column];
        if (WorkedOut.test(at))
            return cell;
        const unsigned roundTrip = *RoundTripQuantaAt(brp + 1, Request);
        Fraction best{0, 1};
        ForEachSplit(quanta, [&](std::uint32_t prop, std::uint32_t phase1, std::uint32_t phase2) {
            if (phase2 > phase1)
                return;
            const CanBrFields fields = FieldsOf(brp, prop, phase1, phase2, LargestSjwOf(phase1, phase2));
            if (EffectivePhase1(BitOfFields(fields), roundTrip) <= 0)
                return;
            const Fraction tolerance = ToleranceOfBit(BitOfFields(fields), roundTrip);
            if (Less(best, tolerance))
                best = tolerance;
        });
        WorkedOut.set(at);
        return cell = best;
    }

    static constexpr std::size_t QuantaCounts = At91Limits.MaxQuanta - At91Limits.MinQuanta + 1;
    const RecommendRequest& Request;
    // A cell is read only once its flag is set, so the cells themselves start unwritten: clearing
    // the whole table would cost more than the few cells a request reaches.
    mutable std::bitset<At91Limits.MaxCyclesPerQuantum * QuantaCounts> WorkedOut;
    mutable Fraction Cells[At91Limits.MaxCyclesPerQuantum][QuantaCounts];
};

// Whether some configuration keeps every rule at `bitRate`: its bit-rate error, and the
// oscillator when one is stated, within the best tolerance of its timing.
bool SomethingQualifiesAt(const ToleranceByTiming& tolerances, const RecommendRequest& request,
                          std::uint32_t bitRate) {
    bool found = false;
    tolerances.ForEachNear(bitRate, [&](const Fraction& tolerance, const RateError& error) {
        found = !BeyondTolerance(tolerance, error, request.Bus.OscillatorPpm.value_or(0));
        return !found;
    });
    return found;
}

// "none below, 15 kbit/s above": the nearest whole kbit/s on each side of the request's rate, 1 to
// 1000, at which recommend finds a configuration with the same options.
std::string NearestRatesText(const RecommendRequest& request) {
    constexpr std::uint32_t Kilobit = 1000, Fastest = 1000;
    const ToleranceByTiming tolerances(request);
    const std::uint32_t asked = *request.Bus.BitRate;
    std::optional<std::uint32_t> below, above;
    for (std::uint32_t k = (asked - 1) / Kilobit; k >= 1 && !below; --k)
        if (SomethingQualifiesAt(tolerances, request, k * Kilobit))
            below = k;
    for (std::uint32_t k = asked / Kilobit + 1; k <= Fastest && !above; ++k)
        if (SomethingQualifiesAt(tolerances, request, k * Kilobit))
            above = k;
    const auto side = [](const std::optional<std::uint32_t>& rate, const char* where) {
        return (rate ? std::to_string(*rate) + " kbit/s" : std::string("none")) + " " + where;
    };
    std::string text = "The nearest whole rates at which recommend finds one with the same options: " +
                       side(below, "below") + ", " + side(above, "above");
    if (!below && asked <= *request.Bus.Mck / MaxCyclesPerBit)
        text += " (the slowest bit this clock makes is " + std::to_string(*request.Bus.Mck) + " Hz / (" +
                std::to_string(At91Limits.MaxCyclesPerQuantum) + " x " +
                std::to_string(At91Limits.MaxQuanta) + "))";
    // A rate of CiA DS 102's list is one that other devices on a bus are likely to offer.
    std::optional<std::uint32_t> cia;
    for (const std::uint32_t rate : CiaBitRates) {
        const auto distance = [asked](std::uint32_t r) { return r > asked ? r - asked : asked - r; };
        if (rate != asked && (!cia || distance(rate) < distance(*cia)) &&
            SomethingQualifiesAt(tolerances, request, rate))
            cia = rate;
    }
    if (cia && *cia != below.value_or(0) * Kilobit && *cia != above.value_or(0) * Kilobit)
        text += "; of CiA DS 102's rates, the nearest that works is " + KilobitsText(*cia) + " kbit/s";
    return text + ".";
}

// The longest bus on which the request qualifies, when it does at 0 m.
std::optional<std::uint16_t> LongestQualifyingBus(const RecommendRequest& request) {
    Candidate best[1];
    const auto qualifies = [&](std::uint32_t length) {
        RecommendRequest at = request;
        at.Bus.Dist = static_cast<std::uint16_t>(length);
        return Recommend(at, best) > 0;
    };
    if (!qualifies(0))
        return std::nullopt;
    // A longer bus only takes more of PHASE1: what fails on one length fails on every longer one.
    std::uint32_t works = 0, fails = *request.Bus.Dist;
    while (fails - works > 1) {
        const std::uint32_t middle = works + (fails - works) / 2;
        (qualifies(middle) ? works : fails) = middle;
    }
    return static_cast<std::uint16_t>(works);
}

// The largest oscillator deviation, in whole ppm, that a configuration keeping every other rule
// takes at the request's rate; negative when the rate error alone is beyond every tolerance.
std::optional<std::int64_t> LargestOscillatorPpm(const RecommendRequest& request) {
    const ToleranceByTiming tolerances(request);
    std::optional<std::int64_t> largest;
    tolerances.ForEachNear(*request.Bus.BitRate, [&](const Fraction& tolerance, const RateError& error) {
        const std::int64_t budget = OscillatorBudgetPpm(tolerance, error);
        if (!largest || budget > *largest)
            largest = budget;
        return true;
    });
    return largest;
}

// What would work where nothing does: other whole rates, a shorter bus, a better oscillator.
std::string WhatWouldWorkText(const RecommendRequest& request) {
    std::string text = NearestRatesText(request);
    if (const std::optional<std::uint16_t> longest = LongestQualifyingBus(request))
        text += " At " + KilobitsText(*request.Bus.BitRate) +
                " kbit/s the same inputs qualify on a bus of up to " + std::to_string(*longest) + " m.";
    if (request.Bus.OscillatorPpm)
        if (const std::optional<std::int64_t> largest = LargestOscillatorPpm(request);
            largest && *largest >= 0)
            text += " The largest oscillator deviation any configuration takes here is " +
                    std::to_string(*largest) + " ppm.";
    return text;
}

} // namespace

bool RanksBefore(const Candidate& a, const Candidate& b) { return KeyBefore(a.Key, b.Key); }

bool SameTiming(const Candidate& a, const Candidate& b) { return KeySameTiming(a.Key, b.Key); }

Candidate Evaluate(std::uint32_t word, const RecommendRequest& request) {
    const JudgedTiming judged = Judge(word, request.Bus);
    return {judged, KeyOf(judged.Properties.Fields, request)};
}

std::size_t Recommend(const RecommendRequest& request, std::span<Candidate> best) {
    if (best.empty())
        return 0;
    BestList list(best);
    CyclesByRateError walk(*request.Bus.Mck, *request.Bus.BitRate);
    for (std::uint32_t cycles = walk.Next(); cycles != 0 && !walk.OutOfReach(cycles); cycles = walk.Next()) {
        // Rank 1 is the rate error: once the list is full, a count further off adds nothing.
        if (list.Full() && Less(Fraction{list.Worst().Key.RateDistance, list.Worst().Key.CyclesPerBit},
                                Fraction{walk.RateDistance(cycles), cycles}))
            break;
        ForEachQuantum(cycles, request.Quanta, [&](std::uint32_t quanta, std::uint32_t brp) {
            OfferSplits(quanta, brp, request, list);
        });
    }
    return list.Count();
}

Candidate ClosestCandidate(const RecommendRequest& request) {
    // What the bit-rate error leaves of the tolerance on the bus: with an oscillator stated, the
    // configuration that takes the largest deviation breaks the least.
    const auto left = [](const Candidate& c) {
        const BitTimingProperties& p = c.Judged.Properties;
        return p.OscillatorBudgetOnBusPpm ? *p.OscillatorBudgetOnBusPpm : p.OscillatorBudgetPpm.value_or(0);
    };
    auto closer = [&](const Candidate& a, const Candidate& b) {
        const std::size_t aErrors = a.Judged.Checks.Count(Severity::Error),
                          bErrors = b.Judged.Checks.Count(Severity::Error);
        if (aErrors != bErrors)
            return aErrors < bErrors;
        const std::size_t aWarnings = a.Judged.Checks.Count(Severity::Warning),
                          bWarnings = b.Judged.Checks.Count(Severity::Warning);
        if (aWarnings != bWarnings)
            return aWarnings < bWarnings;
        if (request.Bus.OscillatorPpm && left(a) != left(b))
            return left(a) > left(b);
        return RanksBefore(a, b);
    };
    std::optional<Candidate> closest;
    CyclesByRateError walk(*request.Bus.Mck, *request.Bus.BitRate);
    for (std::uint32_t cycles = walk.Next(); cycles != 0 && !closest; cycles = walk.Next()) {
        ForEachQuantum(cycles, request.Quanta, [&](std::uint32_t quanta, std::uint32_t brp) {
            ForEachSplit(quanta, [&](std::uint32_t prop, std::uint32_t phase1, std::uint32_t phase2) {
                const Candidate candidate = Evaluate(
                    PackCanBr(FieldsOf(brp, prop, phase1, phase2, LargestSjwOf(phase1, phase2))), request);
                if (!closest || closer(candidate, *closest))
                    closest = candidate;
            });
        });
    }
    // Every even count of at least 16 cycles splits into 8 quanta, and with --quants N every count
    // of N quanta of 2 to 128 cycles is walked, so the walk always finds one.
    return *closest;
}

std::string WhyNothingQualifies(const RecommendRequest& request, const Candidate& closest) {
    const BusConditions& bus = request.Bus;
    const double roundTripNs = RoundTripNs(*bus.Dist, bus);
    if (const std::optional<double> longest = LongestUsableRoundTripNs(request);
        longest && *longest < roundTripNs)
        return "At " + std::to_string(*bus.Dist) + " m, " + KilobitsText(*bus.BitRate) +
               " kbit/s has a round trip of " + NanosecondsText(roundTripNs) + " (" + DelaysText(bus) +
               ") to fit before the sample point with a quantum of phase segment 1 to spare; the longest "
               "this clock allows with every other rule kept is " +
               NanosecondsText(*longest) + ". " + WhatWouldWorkText(request);
    std::string broken;
    for (const Rule rule : closest.Judged.Checks)
        if (InfoOf(rule).Level != Severity::Note)
            broken += (broken.empty() ? "" : ", ") + std::string(InfoOf(rule).Id);
    return "No configuration keeps every rule at " + std::to_string(*bus.Mck) + " Hz and " +
           KilobitsText(*bus.BitRate) + " kbit/s; the closest breaks " + broken + ". " +
           WhatWouldWorkText(request);
}
