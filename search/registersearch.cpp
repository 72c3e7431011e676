#include "search/registersearch.h"

#include "calc/at91limits.h"
#include "calc/canbrregister.h"
#include "search/configurationsearch.h"
#include "timing/ratebudget.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The counts a field can hold within its limit: Scale x (value + Offset).
template <typename Visit> void ForEachCount(const TimingField& field, Visit visit) {
    for (unsigned count = field.Limit.Min; count <= field.Limit.Max; ++count)
        if (count % field.Scale == 0)
            visit(count);
}

// Calls visit(quanta) for each quanta count of `cyclesPerQuantum` cycles whose bit lies within the
// search bound of the nominal rate: beyond it no tolerance reaches (search/configurationsearch.h).
template <typename Visit>
void ForEachQuantaNear(const RegisterRequest& request, std::uint32_t cyclesPerQuantum, Visit visit) {
    const CountLimit limit = QuantaLimit(*request.Controller);
    const unsigned fewest = limit.Min, most = limit.Max;
    const double ideal =
        static_cast<double>(request.ClockHz) / (static_cast<double>(*request.Bus.BitRate) * cyclesPerQuantum);
    const double bound = 1.0 / SearchBoundDenominator;
    const unsigned from = std::max<unsigned>(fewest, static_cast<unsigned>(std::floor(ideal / (1 + bound)))),
                   to = std::min<unsigned>(most, static_cast<unsigned>(std::ceil(ideal / (1 - bound))));
    for (unsigned quanta = from; quanta <= to; ++quanta) {
        if (request.Quanta && *request.Quanta != quanta)
            continue;
        const RateError error =
            RateErrorOf(request.ClockHz, *request.Bus.BitRate, std::uint64_t{cyclesPerQuantum} * quanta);
        if (error.Distance() * SearchBoundDenominator <= error.NominalCycles)
            visit(quanta, error);
    }
}

// Calls visit(prop) for each way the register splits `tseg1` quanta: where it holds TSEG1 in one
// field, once without PROP.
template <typename Visit> void ForEachSplitOf(const ControllerDescriptor& c, unsigned tseg1, Visit visit) {
    if (c.Tseg1) {
        visit(std::optional<unsigned>{});
        return;
    }
    for (unsigned prop = c.Prop->Limit.Min; prop <= c.Prop->Limit.Max && prop < tseg1; ++prop)
        if (tseg1 - prop >= c.Phase1->Limit.Min && tseg1 - prop <= c.Phase1->Limit.Max)
            visit(std::optional<unsigned>{prop});
}

} // namespace

std::vector<RegisterChoice> RecommendRegister(const RegisterRequest& request, std::size_t count) {
    const ControllerDescriptor& c = *request.Controller;
    BusConditions bus = request.Bus;
    if (c.Kind == Controller::At91)
        bus.Mck = request.ClockHz; // the AT91's rules read its main clock from the bus
    std::vector<RegisterChoice> usable;
    ForEachCount(c.Prescaler, [&](unsigned cyclesPerQuantum) {
        const unsigned roundTrip = RoundTripQuantaOn(bus, request.ClockHz, cyclesPerQuantum).value_or(0);
        ForEachQuantaNear(request, cyclesPerQuantum, [&](unsigned quanta, const RateError& error) {
            for (unsigned tseg2 = ShortestTseg2(c); tseg2 <= c.Tseg2.Limit.Max; ++tseg2) {
                if (quanta < At91Limits.SyncQuanta + tseg2 + ShortestTseg1(c))
                    break;
                const unsigned tseg1 = quanta - At91Limits.SyncQuanta - tseg2;
                if (tseg1 > LongestTseg1(c))
                    continue;
                ForEachSplitOf(c, tseg1, [&](std::optional<unsigned> prop) {
                    // The largest SJW the rules take ranks first; a smaller one of the same split is
                    // the same timing and ranks after it, so the first usable one is the split's.
                    const unsigned largest = std::min({c.Sjw.Limit.Max, tseg2, prop ? tseg1 - *prop : tseg1});
                    for (unsigned sjw = largest; sjw >= c.Sjw.Limit.Min; --sjw) {
                        const BitRecord bit{.Kind = c.Kind,
                                            .Tseg1 = tseg1,
                                            .Prop = prop,
                                            .Phase2 = tseg2,
                                            .Sjw = sjw,
                                            .ClockHz = request.ClockHz,
                                            .CyclesPerQuantum = cyclesPerQuantum};
                        // The rate rules' own test first: a smaller SJW only tolerates less.
                        const std::optional<Fraction> sideBySide = SideBySideTripQuanta(bit, bus);
                        if (std::fabs(error.Value()) > ToleranceOfBit(bit, roundTrip, sideBySide).Value())
                            break;
                        BitTimingProperties properties = DescribeBit(bit, bus);
                        const auto words = Encode(c, {cyclesPerQuantum, tseg1, tseg2, sjw}, prop.value_or(0));
                        if (c.Kind == Controller::At91)
                            properties.Fields = UnpackCanBr(words[0]);
                        const Findings checks = CheckTiming(properties);
                        if (!Usable(checks))
                            continue;
                        usable.push_back({words, properties, checks,
                                          KeyOfBit(bit, roundTrip, sideBySide, error, request.SamplePointPermille,
                                                   request.TargetGiven)});
                        break;
                    }
                });
            }
        });
    });
    std::sort(usable.begin(), usable.end(),
              [](const RegisterChoice& a, const RegisterChoice& b) { return KeyBefore(a.Key, b.Key); });
    // The first of each timing, looked up, not scanned: asked for every timing, as a free node's
    // options are, there may be thousands.
    std::vector<RegisterChoice> best;
    std::set<TimingOfKey> timings;
    for (const RegisterChoice& choice : usable) {
        if (best.size() == count)
            break;
        if (timings.insert(TimingOf(choice.Key)).second)
            best.push_back(choice);
    }
    return best;
}
