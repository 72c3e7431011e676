#include "timing/recommend.h"

#include "calc/canbrregister.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The register's reach in main-clock cycles per bit: 8 quanta of 2 cycles to 25 of 128.
constexpr std::uint32_t MinCyclesPerBit = MinQuantaPerBit * 2;
constexpr std::uint32_t MaxCyclesPerBit = MaxQuantaPerBit * (MaxBrp + 1);

// No split of the register tolerates more than about 1.66 % (13 quanta, phase segments of 6 and
// SJW 4); a bit rate further off than this fraction can never pass the rate rules, so the search
// stops there. A test checks the bound against every split.
constexpr std::uint32_t SearchBoundDenominator = 50; // 1/50 = 2 %

std::uint64_t Distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// a / aDen < b / bDen for non-negative fractions of small integers.
bool Less(std::uint64_t a, std::uint64_t aDen, std::uint64_t b, std::uint64_t bDen) {
    return a * bDen < b * aDen;
}

std::uint64_t NominalBitRate(const RecommendRequest& request) { return std::uint64_t{request.Baud} * 1000; }

RankKey KeyOf(const CanBrFields& f, const RecommendRequest& request) {
    const std::uint32_t prop = f.Prop + 1U, phase1 = f.Phase1 + 1U, phase2 = f.Phase2 + 1U, sjw = f.Sjw + 1U;
    const std::uint32_t quanta = 1 + prop + phase1 + phase2;
    const std::uint32_t cycles = (f.Brp + 1U) * quanta;
    RankKey key{};
    key.RateDistance = Distance(request.Mck, NominalBitRate(request) * cycles);
    key.CyclesPerBit = cycles;
    key.SampleDistance = static_cast<std::uint32_t>(Distance(
        std::uint64_t{1000} * (1 + prop + phase1), std::uint64_t{request.SamplePointPermille} * quanta));
    key.Quanta = quanta;
    // The tolerance formula of OscillatorTolerance, as the smaller of two fractions of integers.
    const std::uint32_t buffersNum = std::min(phase1, phase2), buffersDen = 2 * (13 * quanta - phase2);
    const std::uint32_t jumpNum = sjw, jumpDen = 20 * quanta;
    const bool buffersSmaller = std::uint64_t{buffersNum} * jumpDen <= std::uint64_t{jumpNum} * buffersDen;
    key.ToleranceNum = buffersSmaller ? buffersNum : jumpNum;
    key.ToleranceDen = buffersSmaller ? buffersDen : jumpDen;
    key.Sjw = sjw;
    key.Prop = prop;
    key.Phase1 = phase1;
    return key;
}

bool KeyBefore(const RankKey& a, const RankKey& b) {
    if (Less(a.RateDistance, a.CyclesPerBit, b.RateDistance, b.CyclesPerBit))
        return true;
    if (Less(b.RateDistance, b.CyclesPerBit, a.RateDistance, a.CyclesPerBit))
        return false;
    if (Less(a.SampleDistance, a.Quanta, b.SampleDistance, b.Quanta))
        return true;
    if (Less(b.SampleDistance, b.Quanta, a.SampleDistance, a.Quanta))
        return false;
    if (Less(b.ToleranceNum, b.ToleranceDen, a.ToleranceNum, a.ToleranceDen))
        return true;
    if (Less(a.ToleranceNum, a.ToleranceDen, b.ToleranceNum, b.ToleranceDen))
        return false;
    if (a.Sjw != b.Sjw)
        return a.Sjw > b.Sjw;
    if (a.Quanta != b.Quanta)
        return a.Quanta > b.Quanta;
    if (a.Prop != b.Prop)
        return a.Prop > b.Prop;
    return a.Phase1 > b.Phase1;
}

// Cycle counts per bit in the order of their distance from the ideal Mck / nominal, nearest
// first: two runs outward from the ideal, merged by exact comparison of the rate errors.
class CyclesByRateError {
  public:
    explicit CyclesByRateError(const RecommendRequest& request)
        : Mck(request.Mck), Nominal(NominalBitRate(request)) {
        const std::uint64_t below = Mck / Nominal;
        Down = static_cast<std::int64_t>(std::min<std::uint64_t>(below, MaxCyclesPerBit));
        Up = static_cast<std::int64_t>(std::max<std::uint64_t>(below + 1, MinCyclesPerBit));
    }

    // The next count, or 0 when every count of the register has been given.
    std::uint32_t Next() {
        const bool downLeft = Down >= MinCyclesPerBit, upLeft = Up <= MaxCyclesPerBit;
        if (!downLeft && !upLeft)
            return 0;
        const bool takeDown =
            downLeft && (!upLeft || !Less(RateDistance(Up), static_cast<std::uint64_t>(Up),
                                          RateDistance(Down), static_cast<std::uint64_t>(Down)));
        return static_cast<std::uint32_t>(takeDown ? Down-- : Up++);
    }

    std::uint64_t RateDistance(std::int64_t cycles) const {
        return Distance(Mck, Nominal * static_cast<std::uint64_t>(cycles));
    }
    // Beyond the search bound: no tolerance reaches this rate error.
    bool OutOfReach(std::uint32_t cycles) const {
        return RateDistance(cycles) * SearchBoundDenominator > Nominal * cycles;
    }

  private:
    std::uint64_t Mck, Nominal;
    std::int64_t Down, Up;
};

// The register fields of BRP `brp` and the segments and SJW given in quanta, as the register
// holds them: each count less one.
CanBrFields FieldsOf(std::uint32_t brp, std::uint32_t prop, std::uint32_t phase1, std::uint32_t phase2,
                     std::uint32_t sjw) {
    return {static_cast<std::uint8_t>(brp),        static_cast<std::uint8_t>(prop - 1),
            static_cast<std::uint8_t>(phase1 - 1), static_cast<std::uint8_t>(phase2 - 1),
            static_cast<std::uint8_t>(sjw - 1),    false};
}

// Calls visit(quanta, brp) for each way the register splits `cycles` into quanta of BRP + 1.
template <typename Visit> void ForEachQuantum(std::uint32_t cycles, Visit visit) {
    for (std::uint32_t quanta = MinQuantaPerBit; quanta <= MaxQuantaPerBit; ++quanta) {
        if (cycles % quanta != 0)
            continue;
        const std::uint32_t perQuantum = cycles / quanta;
        if (perQuantum >= 2 && perQuantum <= MaxBrp + 1)
            visit(quanta, perQuantum - 1);
    }
}

// Keeps the best `best.size()` candidates in rank order.
class BestList {
  public:
    explicit BestList(std::span<Candidate> best) : Best(best) {}

    bool Full() const { return Size == Best.size(); }
    const Candidate& Worst() const { return Best[Size - 1]; }
    std::size_t Count() const { return Size; }
    bool Admits(const RankKey& key) const { return !Full() || KeyBefore(key, Worst().Key); }

    void Insert(const Candidate& candidate) {
        std::size_t at = Size < Best.size() ? Size++ : Size - 1;
        for (; at > 0 && RanksBefore(candidate, Best[at - 1]); --at)
            Best[at] = Best[at - 1];
        Best[at] = candidate;
    }

  private:
    std::span<Candidate> Best;
    std::size_t Size = 0;
};

// Every split of `quanta` quanta of BRP `brp` into segments that could be usable: PHASE2 at
// least 2 quanta, SJW no larger than the rules allow, the propagation segment covering the round
// trip and the tolerance covering the rate error. The cheap tests are the rules' own functions;
// the checks then decide.
void OfferSplits(std::uint32_t quanta, std::uint32_t brp, const RecommendRequest& request, BestList& best) {
    const double quantumNs = (brp + 1.0) * 1e9 / request.Mck;
    const std::uint64_t cycles = std::uint64_t{brp + 1} * quanta;
    const std::uint64_t nominalCycles = NominalBitRate(request) * cycles;
    const double rateError = std::fabs(static_cast<double>(static_cast<std::int64_t>(request.Mck) -
                                                           static_cast<std::int64_t>(nominalCycles)) /
                                       static_cast<double>(nominalCycles));
    for (std::uint32_t prop = 1; prop <= MaxSegment + 1; ++prop) {
        if (!CoversRoundTrip(prop * quantumNs, request.Dist, request.NodeDelayNs))
            continue;
        for (std::uint32_t phase1 = 1; phase1 <= MaxSegment + 1; ++phase1) {
            if (quanta < 1 + prop + phase1 + 2)
                break;
            const std::uint32_t phase2 = quanta - 1 - prop - phase1;
            if (phase2 > MaxSegment + 1)
                continue;
            // The largest SJW the rules allow ranks first; smaller ones only fill the later places.
            for (std::uint32_t sjw = std::min({MaxSjwQuanta, phase1, phase2}); sjw >= 1; --sjw) {
                const CanBrFields fields = FieldsOf(brp, prop, phase1, phase2, sjw);
                if (rateError > OscillatorTolerance(fields) || !best.Admits(KeyOf(fields, request)))
                    break;
                const Candidate candidate = Evaluate(PackCanBr(fields), request);
                if (Usable(candidate.Checks))
                    best.Insert(candidate);
            }
        }
    }
}

} // namespace

std::uint16_t DefaultSamplePointPermille(std::uint16_t baud) {
    if (baud > 800)
        return 750;
    if (baud > 500)
        return 800;
    return CiaSamplePointPermille;
}

bool RanksBefore(const Candidate& a, const Candidate& b) { return KeyBefore(a.Key, b.Key); }

BusConditions BusOf(const RecommendRequest& request) {
    return {request.Mck, request.Baud, request.Dist, request.NodeDelayNs};
}

Candidate Evaluate(std::uint32_t word, const RecommendRequest& request) {
    Candidate candidate{word, DescribeTiming(word, BusOf(request)), {}, {}};
    candidate.Checks = CheckTiming(candidate.Properties);
    candidate.Key = KeyOf(candidate.Properties.Fields, request);
    return candidate;
}

std::size_t Recommend(const RecommendRequest& request, std::span<Candidate> best) {
    if (best.empty())
        return 0;
    BestList list(best);
    CyclesByRateError walk(request);
    for (std::uint32_t cycles = walk.Next(); cycles != 0 && !walk.OutOfReach(cycles); cycles = walk.Next()) {
        // Rank 1 is the rate error: once the list is full, a count further off adds nothing.
        if (list.Full() && Less(list.Worst().Key.RateDistance, list.Worst().Key.CyclesPerBit,
                                walk.RateDistance(cycles), cycles))
            break;
        ForEachQuantum(cycles, [&](std::uint32_t quanta, std::uint32_t brp) {
            OfferSplits(quanta, brp, request, list);
        });
    }
    return list.Count();
}

Candidate ClosestCandidate(const RecommendRequest& request) {
    auto closer = [](const Candidate& a, const Candidate& b) {
        const std::size_t aErrors = a.Checks.Count(Severity::Error),
                          bErrors = b.Checks.Count(Severity::Error);
        if (aErrors != bErrors)
            return aErrors < bErrors;
        const std::size_t aWarnings = a.Checks.Count(Severity::Warning),
                          bWarnings = b.Checks.Count(Severity::Warning);
        if (aWarnings != bWarnings)
            return aWarnings < bWarnings;
        return RanksBefore(a, b);
    };
    std::optional<Candidate> closest;
    CyclesByRateError walk(request);
    for (std::uint32_t cycles = walk.Next(); cycles != 0 && !closest; cycles = walk.Next()) {
        ForEachQuantum(cycles, [&](std::uint32_t quanta, std::uint32_t brp) {
            for (std::uint32_t prop = 1; prop <= MaxSegment + 1; ++prop)
                for (std::uint32_t phase1 = 1; phase1 <= MaxSegment + 1 && 1 + prop + phase1 + 2 <= quanta;
                     ++phase1) {
                    const std::uint32_t phase2 = quanta - 1 - prop - phase1;
                    if (phase2 > MaxSegment + 1)
                        continue;
                    for (std::uint32_t sjw = 1; sjw <= MaxSjw + 1; ++sjw) {
                        const Candidate candidate =
                            Evaluate(PackCanBr(FieldsOf(brp, prop, phase1, phase2, sjw)), request);
                        if (!closest || closer(candidate, *closest))
                            closest = candidate;
                    }
                }
        });
    }
    // Every even count of at least 16 cycles splits into 8 quanta, so the walk always finds one.
    return *closest;
}
