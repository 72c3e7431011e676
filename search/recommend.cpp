#include "search/recommend.h"

#include "calc/at91limits.h"
#include "calc/canbrregister.h"
#include "search/configurationsearch.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/timingphrases.h"
#include "timing/samplepointtarget.h"
#include "timing/timingchecks.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The quanta the round trip takes with quanta of `cyclesPerQuantum` cycles, where the request
// names a length.
std::optional<unsigned> RoundTripQuantaAt(std::uint32_t cyclesPerQuantum, const RecommendRequest& request) {
    return RoundTripQuantaOn(request.Bus, *request.Bus.Mck, cyclesPerQuantum);
}

// Calls visit(tseg1, phase2) for each TSEG1 of a bit of `quanta` quanta that the fields hold with
// phase segment 2 at least the information processing time.
template <typename Visit> void ForEachTseg1(std::uint32_t quanta, Visit visit) {
    constexpr std::uint32_t ShortestTseg1 = At91Limits.MinPropQuanta + At91Limits.MinPhase1Quanta,
                            LongestTseg1 = At91Limits.MaxPropQuanta + At91Limits.MaxPhase1Quanta;
    for (std::uint32_t phase2 = At91Limits.MinPhase2Quanta; phase2 <= At91Limits.MaxPhase2Quanta; ++phase2) {
        const std::uint32_t tseg1 = quanta - At91Limits.SyncQuanta - phase2;
        if (tseg1 >= ShortestTseg1 && tseg1 <= LongestTseg1)
            visit(tseg1, phase2);
    }
}

// Of the splits of TSEG1 into PROPAG and PHASE1, the one with the shortest PROPAG: it leaves the
// most of PHASE1 after the round trip and allows the largest SJW, and the tolerance only grows
// with both.
struct ShortestPropSplit {
    std::uint32_t Phase1; // in quanta
    int Phase1Left;       // after the round trip; 0 or less where it reaches the sample point
};

ShortestPropSplit ShortestPropSplitOf(std::uint32_t tseg1, unsigned roundTrip) {
    const std::uint32_t phase1 = std::min(At91Limits.MaxPhase1Quanta, tseg1 - At91Limits.MinPropQuanta);
    return {phase1, static_cast<int>(tseg1) - static_cast<int>(std::max(tseg1 - phase1, roundTrip))};
}

// Its tolerance in a bit of `quanta` quanta with `phase2` of phase segment 2, where PHASE1 is left.
Fraction ToleranceOf(const ShortestPropSplit& split, std::uint32_t quanta, std::uint32_t phase2,
                     const std::optional<Fraction>& sideBySide) {
    return ToleranceOfSegments(quanta, static_cast<unsigned>(split.Phase1Left), phase2,
                               LargestSjwOf(split.Phase1, phase2), sideBySide);
}

// What the keys of a BRP and quanta count's configurations share: every split of the cell has them.
struct Cell {
    std::uint32_t Quanta, CyclesPerBit;
    unsigned RoundTrip;                 // in quanta
    std::optional<Fraction> SideBySide; // the round trip of two nodes side by side, in quanta
    RateError Error;
};

Cell CellOf(std::uint32_t quanta, std::uint32_t cyclesPerQuantum, const RecommendRequest& request) {
    const std::uint32_t cycles = cyclesPerQuantum * quanta;
    return {quanta, cycles, RoundTripQuantaAt(cyclesPerQuantum, request).value_or(0),
            SideBySideTripQuanta(request.Bus, *request.Bus.Mck, cyclesPerQuantum, quanta),
            RateErrorOf(*request.Bus.Mck, *request.Bus.BitRate, cycles)};
}

// Every key at its best but the rate error's: where a bound starts.
RankKey BestKeyAt(std::uint64_t rateDistance, std::uint32_t cyclesPerBit) {
    RankKey key; // every member set here: zeroing it first costs the search more than it needs
    key.LeavesHalfToOscillators = key.SampleInBand = key.Phase1HoldsPhase2 = key.PropCovers = true;
    key.SampleDistance = 0;
    key.Quanta = 1;
    key.RateDistance = rateDistance;
    key.CyclesPerBit = cyclesPerBit;
    key.Tolerance = {1, 1};
    key.Sjw = key.Prop = key.Phase1 = std::numeric_limits<std::uint32_t>::max();
    return key;
}

RankKey KeyOf(const BitRecord& bit, const Cell& cell, const RecommendRequest& request) {
    return KeyOfBit(bit, cell.RoundTrip, cell.SideBySide, cell.Error, request.SamplePointPermille,
                    request.TargetGiven);
}

RankKey KeyOf(const CanBrFields& f, const RecommendRequest& request) {
    const BitRecord bit = BitOfFields(f);
    return KeyOf(bit, CellOf(QuantaOf(bit), bit.CyclesPerQuantum, request), request);
}

// A key no configuration from `cycles` cycles a bit on, further off the rate, ranks before:
// every key at its best but the rate error, which only grows along the walk.
RankKey BestKeyFrom(const CyclesByRateError& walk, std::uint32_t cycles) {
    RankKey key = BestKeyAt(walk.RateDistance(cycles), cycles);
    key.LeavesHalfToOscillators = !walk.BeyondHalfTheReach(cycles);
    return key;
}

// A key no split of the cell whose TSEG1 is `tseg1` quanta ranks before: its sample point and
// rate error as they are, every other key at its best: the part of a timing's bound that costs
// least, checked first.
RankKey SampleKeyOfTiming(const Cell& cell, std::uint32_t tseg1, const RecommendRequest& request) {
    RankKey key = BestKeyAt(cell.Error.Distance(), cell.CyclesPerBit);
    key.SampleInBand =
        request.TargetGiven || !SamplePointOutsideBand(At91Limits.SyncQuanta + tseg1, cell.Quanta);
    key.SampleDistance = SampleDistanceOf(tseg1, cell.Quanta, request.SamplePointPermille);
    key.Quanta = cell.Quanta;
    return key;
}

// Tightens that key with the tolerance and PHASE1 of the split with the shortest PROPAG; false
// where its tolerance on the bus does not cover the rate error, and so no split's does.
bool TightenToTheBestSplit(RankKey& key, const Cell& cell, std::uint32_t tseg1, std::uint32_t phase2,
                           const RecommendRequest& request) {
    const ShortestPropSplit split = ShortestPropSplitOf(tseg1, cell.RoundTrip);
    if (split.Phase1Left <= 0)
        return false;
    const Fraction tolerance = ToleranceOf(split, cell.Quanta, phase2, cell.SideBySide);
    if (std::fabs(cell.Error.Value()) > tolerance.Value())
        return false;
    key.LeavesHalfToOscillators = LeavesHalfTheTolerance(tolerance, cell.Error);
    key.Phase1HoldsPhase2 = request.TargetGiven || split.Phase1Left >= static_cast<int>(phase2);
    key.Tolerance = tolerance;
    return true;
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

// A timing of one step of the walk, a cell and its TSEG1, under the best key any of its splits
// could have.
struct Timing {
    RankKey Bound;
    Cell Of;
    std::uint32_t Brp, Tseg1;
};

// A step has at most one timing for each quanta count and PHASE2.
constexpr std::size_t MaxTimingsPerStep = (At91Limits.MaxQuanta - At91Limits.MinQuanta + 1) *
                                          (At91Limits.MaxPhase2Quanta - At91Limits.MinPhase2Quanta + 1);
using StepTimings = std::array<Timing, MaxTimingsPerStep>;

// Adds each timing of `quanta` quanta of BRP `brp` that the list could take: each TSEG1 that
// leaves PHASE2 at least the information processing time.
void AddTimings(std::uint32_t quanta, std::uint32_t brp, const RecommendRequest& request,
                const BestList& best, StepTimings& timings, std::size_t& count) {
    const Cell cell = CellOf(quanta, brp + 1, request);
    ForEachTseg1(quanta, [&](std::uint32_t tseg1, std::uint32_t phase2) {
        RankKey bound = SampleKeyOfTiming(cell, tseg1, request);
        if (best.Admits(bound) && TightenToTheBestSplit(bound, cell, tseg1, phase2, request) &&
            best.Admits(bound))
            timings[count++] = {bound, cell, brp, tseg1};
    });
}

// A configuration of a timing, not judged yet.
struct Split {
    RankKey Key;
    CanBrFields Fields;
};

// `fields` of `timing` where the tolerance on the bus covers the rate error and the list could
// take it. The cheap tests are the rules' own functions; the checks then decide.
std::optional<Split> SplitOf(const CanBrFields& fields, const Timing& timing, const RecommendRequest& request,
                             const BestList& best) {
    const BitRecord bit = BitOfFields(fields);
    if (std::fabs(timing.Of.Error.Value()) >
        ToleranceOfBit(bit, timing.Of.RoundTrip, timing.Of.SideBySide).Value())
        return std::nullopt;
    const RankKey key = KeyOf(bit, timing.Of, request);
    if (!best.Admits(key))
        return std::nullopt;
    return Split{key, fields};
}

// Judges the splits of the timing's TSEG1 into PROPAG and PHASE1 that the round trip leaves some
// of PHASE1 after, best first, until the list admits no more. Each starts with the largest SJW the
// rules allow: a smaller one ranks after it in every key and shares its timing, so it is tried only
// where the larger one is not usable.
void JudgeSplits(const Timing& timing, const RecommendRequest& request, BestList& best) {
    std::array<Split, At91Limits.MaxPropQuanta> splits;
    std::size_t count = 0;
    const std::uint32_t phase2 = timing.Of.Quanta - At91Limits.SyncQuanta - timing.Tseg1;
    for (std::uint32_t prop = At91Limits.MinPropQuanta; prop <= At91Limits.MaxPropQuanta; ++prop) {
        const std::uint32_t phase1 = timing.Tseg1 - prop;
        if (timing.Tseg1 <= prop || phase1 < At91Limits.MinPhase1Quanta ||
            phase1 > At91Limits.MaxPhase1Quanta)
            continue;
        const CanBrFields fields = FieldsOf(timing.Brp, prop, phase1, phase2, LargestSjwOf(phase1, phase2));
        if (EffectivePhase1(BitOfFields(fields), timing.Of.RoundTrip) <= 0)
            continue;
        if (const std::optional<Split> split = SplitOf(fields, timing, request, best))
            splits[count++] = *split;
    }
    while (count > 0) {
        Split* const next =
            std::min_element(splits.data(), splits.data() + count,
                             [](const Split& a, const Split& b) { return KeyBefore(a.Key, b.Key); });
        if (!best.Admits(next->Key))
            return;
        const Candidate candidate{Judge(PackCanBr(next->Fields), request.Bus), next->Key};
        std::optional<Split> smaller;
        if (Usable(candidate.Judged.Checks)) {
            best.Insert(candidate);
        } else if (next->Fields.Sjw > 0) {
            CanBrFields fields = next->Fields;
            --fields.Sjw;
            smaller = SplitOf(fields, timing, request, best);
        }
        *next = smaller ? *smaller : splits[--count];
    }
}

// Splits and judges a step's timings best first, until the list admits no more: mostly the first
// configuration judged is the one that stays, so few timings are split and few configurations
// judged.
void JudgeBestFirst(std::span<Timing> timings, const RecommendRequest& request, BestList& best) {
    // Picked one at a time rather than sorted: mostly one or two are split.
    for (auto left = timings.begin(); left != timings.end(); ++left) {
        std::iter_swap(left, std::min_element(left, timings.end(), [](const Timing& a, const Timing& b) {
                           return KeyBefore(a.Bound, b.Bound);
                       }));
        if (!best.Admits(left->Bound))
            return;
        JudgeSplits(*left, request, best);
    }
}

// How near a configuration comes to qualifying: its errors, then its warnings, then, with an
// oscillator stated, what the bit-rate error leaves of the tolerance on the bus (the configuration
// that takes the largest deviation breaks the least), then its rank.
struct Standing {
    std::size_t Errors, Warnings;
    std::int64_t LeftPpm;
    RankKey Key;
};

// -1, 0 or 1 as `a` stands before, level with or after `b` on all but the rank.
int OrderBeforeTheRank(const Standing& a, const Standing& b, bool oscillatorStated) {
    if (a.Errors != b.Errors)
        return a.Errors < b.Errors ? -1 : 1;
    if (a.Warnings != b.Warnings)
        return a.Warnings < b.Warnings ? -1 : 1;
    if (oscillatorStated && a.LeftPpm != b.LeftPpm)
        return a.LeftPpm > b.LeftPpm ? -1 : 1;
    return 0;
}

bool StandsBefore(const Standing& a, const Standing& b, bool oscillatorStated) {
    if (const int order = OrderBeforeTheRank(a, b, oscillatorStated))
        return order < 0;
    return KeyBefore(a.Key, b.Key);
}

Standing StandingOf(const Candidate& c) {
    const BitTimingProperties& p = c.Judged.Properties;
    return {c.Judged.Checks.Count(Severity::Error), c.Judged.Checks.Count(Severity::Warning),
            p.OscillatorBudgetOnBusPpm ? *p.OscillatorBudgetOnBusPpm : p.OscillatorBudgetPpm.value_or(0),
            c.Key};
}

// A standing the configuration's judgement cannot beat, from its bit alone: the error or warning
// the rate rules give it, which are the rules' own tests, and its exact room; its rank is left to
// the caller, which needs it only where the rest ties.
Standing LeastStandingBeforeTheRank(const BitRecord& bit, const Cell& cell, const RecommendRequest& request) {
    const Fraction tolerance = ToleranceOfBit(bit, cell.RoundTrip, cell.SideBySide);
    const std::uint32_t oscillatorPpm = request.Bus.OscillatorPpm.value_or(0);
    const bool rate = BeyondTwiceTheTolerance(tolerance, cell.Error);
    const bool budget = !rate && BeyondTolerance(tolerance, cell.Error, oscillatorPpm);
    const bool oscillator = request.Bus.OscillatorPpm.has_value();
    Standing least;
    least.Errors = std::size_t{rate} + std::size_t{budget && oscillator};
    least.Warnings = std::size_t{budget && !oscillator};
    least.LeftPpm = oscillator ? OscillatorBudgetPpm(tolerance, cell.Error) : 0;
    return least;
}

// Whether some quanta count and split of the register makes `cycles` cycles a bit.
bool SplitsAtAll(std::uint32_t cycles, std::optional<std::uint8_t> only) {
    bool any = false;
    ForEachQuantum(cycles, only, [&](std::uint32_t quanta, std::uint32_t) {
        ForEachSplit(quanta, [&](std::uint32_t, std::uint32_t, std::uint32_t) { any = true; });
    });
    return any;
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
            // The rate rules' own test first: it rules out most of the walk without judging.
            const RateError error = RateErrorOf(*request.Bus.Mck, *request.Bus.BitRate,
                                                std::uint64_t{bit.CyclesPerQuantum} * QuantaOf(bit));
            const std::optional<Fraction> sideBySide =
                SideBySideTripQuanta(anyLength.Bus, *request.Bus.Mck, bit.CyclesPerQuantum, QuantaOf(bit));
            if (BeyondTolerance(ToleranceOfBit(bit, 0, sideBySide), error,
                                request.Bus.OscillatorPpm.value_or(0)))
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
        const std::optional<Fraction> sideBySide =
            SideBySideTripQuanta(Request.Bus, *Request.Bus.Mck, brp + 1, quanta);
        // For each PHASE2, the split with the shortest PROPAG, where it keeps PHASE1 at least as
        // long as PHASE2.
        Fraction best{0, 1};
        ForEachTseg1(quanta, [&](std::uint32_t tseg1, std::uint32_t phase2) {
            const ShortestPropSplit split = ShortestPropSplitOf(tseg1, roundTrip);
            if (split.Phase1 < phase2 || split.Phase1Left <= 0)
                return;
            if (const Fraction tolerance = ToleranceOf(split, quanta, phase2, sideBySide);
                Less(best, tolerance))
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
    constexpr std::uint32_t Kilobit = 1000, Fastest = ClassicalCanMaxBitRate / Kilobit;
    const ToleranceByTiming tolerances(request);
    const std::uint32_t asked = *request.Bus.BitRate;
    std::optional<std::uint32_t> below, above;
    for (std::uint32_t k = std::min((asked - 1) / Kilobit, Fastest); k >= 1 && !below; --k)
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
    // Nearest first, the slower of two as near: the first that works is the one.
    std::array<std::uint32_t, CiaBitRates.size()> byDistance = CiaBitRates;
    const auto distance = [asked](std::uint32_t r) { return r > asked ? r - asked : asked - r; };
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return distance(a) < distance(b); });
    std::optional<std::uint32_t> cia;
    for (const std::uint32_t rate : byDistance)
        if (rate != asked && SomethingQualifiesAt(tolerances, request, rate)) {
            cia = rate;
            break;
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
    StepTimings timings;
    CyclesByRateError walk(*request.Bus.Mck, *request.Bus.BitRate);
    for (std::uint32_t cycles = walk.Next(); cycles != 0 && !walk.OutOfReach(cycles); cycles = walk.Next()) {
        if (list.Full() && !KeyBefore(BestKeyFrom(walk, cycles), list.Worst().Key))
            break;
        std::size_t count = 0;
        ForEachQuantum(cycles, request.Quanta, [&](std::uint32_t quanta, std::uint32_t brp) {
            AddTimings(quanta, brp, request, list, timings, count);
        });
        JudgeBestFirst(std::span<Timing>(timings.data(), count), request, list);
    }
    return list.Count();
}

Candidate ClosestCandidate(const RecommendRequest& request) {
    // The walk's first count that splits at all: every even count of at least 16 cycles splits
    // into 8 quanta, and with --quants N every count of N quanta of 2 to 128 cycles is walked, so
    // the walk always finds one.
    CyclesByRateError walk(*request.Bus.Mck, *request.Bus.BitRate);
    std::uint32_t cycles = walk.Next();
    while (!SplitsAtAll(cycles, request.Quanta))
        cycles = walk.Next();
    const auto forEachSplit = [&](auto visit) {
        ForEachQuantum(cycles, request.Quanta, [&](std::uint32_t quanta, std::uint32_t brp) {
            const Cell cell = CellOf(quanta, brp + 1, request);
            ForEachSplit(quanta, [&](std::uint32_t prop, std::uint32_t phase1, std::uint32_t phase2) {
                visit(FieldsOf(brp, prop, phase1, phase2, LargestSjwOf(phase1, phase2)), cell);
            });
        });
    };
    // Its configurations are judged in the order of their least standings, until the least left
    // cannot beat the closest judged: mostly the first judged stands as it was foreseen.
    const bool oscillator = request.Bus.OscillatorPpm.has_value();
    std::optional<Candidate> closest;
    std::optional<Standing> closestStanding, lastJudged;
    for (;;) {
        std::optional<Standing> next;
        CanBrFields nextFields{};
        forEachSplit([&](const CanBrFields& fields, const Cell& cell) {
            const BitRecord bit = BitOfFields(fields);
            Standing least = LeastStandingBeforeTheRank(bit, cell, request);
            bool ranked = false;
            // Whether `a` stands before `b`, one of them `least`.
            const auto before = [&](const Standing& a, const Standing& b) {
                if (const int order = OrderBeforeTheRank(a, b, oscillator))
                    return order < 0;
                if (!ranked)
                    least.Key = KeyOf(bit, cell, request), ranked = true;
                return KeyBefore(a.Key, b.Key);
            };
            const bool judged = lastJudged && !before(*lastJudged, least);
            if (judged || (closestStanding && !before(least, *closestStanding)))
                return;
            if (!next || before(least, *next)) {
                if (!ranked)
                    least.Key = KeyOf(bit, cell, request);
                next = least, nextFields = fields;
            }
        });
        if (!next)
            break;
        lastJudged = next;
        const Candidate candidate = Evaluate(PackCanBr(nextFields), request);
        const Standing standing = StandingOf(candidate);
        if (!closestStanding || StandsBefore(standing, *closestStanding, oscillator))
            closest = candidate, closestStanding = standing;
        if (!StandsBefore(*lastJudged, *closestStanding, oscillator))
            break; // every configuration left stands at least as far as the closest
    }
    return *closest;
}

std::string WhatBlocks(const RecommendRequest& request, const Candidate& closest) {
    const BusConditions& bus = request.Bus;
    const double roundTripNs = RoundTripNs(*bus.Dist, bus);
    if (const std::optional<double> longest = LongestUsableRoundTripNs(request);
        longest && *longest < roundTripNs)
        return "At " + std::to_string(*bus.Dist) + " m, " + KilobitsText(*bus.BitRate) +
               " kbit/s has a round trip of " + NanosecondsText(roundTripNs) + " (" + DelaysText(bus) +
               ") to fit before the sample point with a quantum of phase segment 1 to spare; the longest "
               "this clock allows with every other rule kept is " +
               NanosecondsText(*longest) + ".";
    std::string broken;
    for (const Rule rule : closest.Judged.Checks)
        if (InfoOf(rule).Level != Severity::Note)
            broken += (broken.empty() ? "" : ", ") + std::string(InfoOf(rule).Id);
    return "No configuration keeps every rule at " + std::to_string(*bus.Mck) + " Hz and " +
           KilobitsText(*bus.BitRate) + " kbit/s; the closest breaks " + broken + ".";
}

std::string WhyNothingQualifies(const RecommendRequest& request, const Candidate& closest) {
    return WhatBlocks(request, closest) + " " + WhatWouldWorkText(request);
}
