#include "bus/buschoice.h"

#include "search/configurationsearch.h"
#include "search/recommend.h"
#include "search/registersearch.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

// One configuration a free node may take: keyed as recommend keys it, with the bus's round trip.
struct Option {
    RegisterWords Words;
    RankKey Key;
    RateError Error;
    Fraction ToleranceOnBus;
};

// What an option's pairs depend on, its rate error and its tolerance on the bus, which many options
// share.
using FitKey = std::tuple<std::int64_t, std::uint64_t, std::uint64_t, std::uint64_t>;
FitKey FitKeyOf(const Option& option) {
    return {option.Error.Difference, option.Error.NominalCycles, option.ToleranceOnBus.Num,
            option.ToleranceOnBus.Den};
}

// Free nodes of identical inputs, which move as one.
struct FreeGroup {
    std::vector<std::size_t> Members;
    std::uint32_t OscillatorPpm; // as the pairs take it: 0 where not stated
    std::vector<Option> Options; // those that keep the node's own rules
    std::size_t Chosen = 0;
    bool Held = false; // it keeps recommend's answer, and the others choose around it
    RegisterWords HeldWords{};
    // The held nodes that fail beside it, as receiver or as transmitter, whatever option it
    // takes: those pairs do not steer its choice.
    std::vector<bool> HopelessReceiver, HopelessTransmitter;
};

// Every configuration of an AT91 node near the rate that keeps its own rules on this bus.
std::vector<Option> At91OptionsOf(const BusDescription& bus, std::size_t node, std::uint16_t targetPermille) {
    const RecommendRequest request{ConditionsOf(bus, node), targetPermille};
    const std::uint32_t mck = *bus.Nodes[node].Mck;
    std::vector<Option> options;
    ForEachNearConfiguration(mck, bus.BitRate, std::nullopt, [&](const CanBrFields& fields) {
        const BitRecord bit = BitOfFields(fields, mck);
        const unsigned roundTrip = RoundTripQuantaOf(bus.LengthM, request.Bus, mck, bit.CyclesPerQuantum);
        // The cheap tests first: the round trip leaves some of phase segment 1, phase segment 2 is
        // no longer than phase segment 1, the rate error is within twice the tolerance.
        if (EffectivePhase1(bit, roundTrip) <= 0 || fields.Phase2 > fields.Phase1)
            return;
        const Fraction tolerance = ToleranceOfBit(bit, roundTrip, SideBySideTripQuanta(bit, request.Bus));
        const RateError error =
            RateErrorOf(mck, bus.BitRate, std::uint64_t{bit.CyclesPerQuantum} * QuantaOf(bit));
        if (BeyondTwiceTheTolerance(tolerance, error))
            return;
        const Candidate candidate = Evaluate(PackCanBr(fields), request);
        if (Usable(candidate.Judged.Checks))
            options.push_back({{candidate.Judged.Word, 0}, candidate.Key, error, tolerance});
    });
    return options;
}

// Every configuration near the rate that keeps the node's own rules on this bus: of a named
// controller, one for each timing its register holds.
std::vector<Option> OptionsOf(const BusDescription& bus, std::size_t node, std::uint16_t targetPermille) {
    if (bus.Nodes[node].Mck)
        return At91OptionsOf(bus, node, targetPermille);
    std::vector<Option> options;
    for (const RegisterChoice& choice : RecommendRegister(RegisterRequestOf(bus, node, targetPermille),
                                                          std::numeric_limits<std::size_t>::max()))
        options.push_back(
            {choice.Words, choice.Key, *choice.Properties.Error, *choice.Properties.ToleranceOnBus});
    return options;
}

// Of some pairs, how many fail and the least margin among them.
struct PairCount {
    std::uint32_t Failing = 0;
    std::optional<Ratio> Worst;

    void Take(const Ratio& margin, std::uint32_t count = 1) {
        if (margin.Num < 0)
            Failing += count;
        if (!Worst || Less(margin, *Worst))
            Worst = margin;
    }
    bool Before(const PairCount& other) const {
        if (Failing != other.Failing)
            return Failing < other.Failing;
        return Failing > 0 && other.Worst && Worst && Less(*other.Worst, *Worst);
    }
};

// The nodes outside a group that may give its options their least margins, as their receivers
// and as their transmitters.
struct Extremes {
    std::vector<std::size_t> Receivers, Transmitters;
};

class Chooser {
  public:
    Chooser(const BusDescription& bus, const std::vector<std::optional<HeldNode>>& held)
        : Bus(bus), Held(held), GroupOf(bus.Nodes.size()) {}

    std::vector<FreeGroup> Groups;

    void Add(FreeGroup group) {
        for (const std::size_t member : group.Members)
            GroupOf[member] = Groups.size();
        Groups.push_back(std::move(group));
    }
    void Join(std::size_t group, std::size_t node) {
        Groups[group].Members.push_back(node);
        GroupOf[node] = group;
    }

    // Every node's side and tolerance as things stand, empty without a timing.
    std::vector<std::optional<HeldNode>> Sides() const {
        std::vector<std::optional<HeldNode>> sides = Held;
        for (const FreeGroup& group : Groups)
            for (const std::size_t member : group.Members) {
                if (group.Held)
                    sides[member] = HeldOf(group, group.HeldWords, member);
                else if (!group.Options.empty())
                    sides[member] = SideOf(group, group.Options[group.Chosen]);
            }
        return sides;
    }

    // How `option` of `group` stands among the others as they are in `sides`, every pair counted.
    BusStanding StandingOf(const FreeGroup& group, const Option& option,
                           const std::vector<std::optional<HeldNode>>& sides) const {
        const PairSide self = SideOf(group, option).Side;
        PairCount all, received;
        TakeOwnGroup(group, option, all, received);
        for (std::size_t node = 0; node < Bus.Nodes.size(); ++node) {
            if (!sides[node] || InGroup(group, node))
                continue;
            if (!group.HopelessReceiver[node])
                all.Take(PairMargin(self, sides[node]->Side, sides[node]->ToleranceOnBus));
            if (!sides[node]->Drives || group.HopelessTransmitter[node])
                continue;
            const Ratio margin = PairMargin(sides[node]->Side, self, option.ToleranceOnBus);
            all.Take(margin);
            received.Take(margin);
        }
        return {all.Failing, all.Worst.value_or(Ratio{1, 1}), received.Worst.value_or(Ratio{1, 1})};
    }

    // The same from the nodes that may give the least margins, where none of those fails: then
    // no pair fails, and the least margins are theirs. Empty where some pair fails.
    std::optional<BusStanding> FittingStandingOf(const FreeGroup& group, const Option& option,
                                                 const std::vector<std::optional<HeldNode>>& sides,
                                                 const Extremes& others) const {
        const PairSide self = SideOf(group, option).Side;
        PairCount all, received;
        TakeOwnGroup(group, option, all, received);
        for (const std::size_t node : others.Receivers)
            all.Take(PairMargin(self, sides[node]->Side, sides[node]->ToleranceOnBus));
        for (const std::size_t node : others.Transmitters) {
            const Ratio margin = PairMargin(sides[node]->Side, self, option.ToleranceOnBus);
            all.Take(margin);
            received.Take(margin);
        }
        if (all.Failing > 0)
            return std::nullopt;
        return BusStanding{0, all.Worst.value_or(Ratio{1, 1}), received.Worst.value_or(Ratio{1, 1})};
    }

    // The best option of `group` with the others held; by recommend's keys alone at the start.
    std::size_t Best(const FreeGroup& group, bool onBus) const {
        std::vector<std::optional<BusStanding>> standings(group.Options.size());
        if (onBus)
            standings = StandingsOf(group);
        std::size_t best = 0;
        RankKey bestKey{};
        for (std::size_t i = 0; i < group.Options.size(); ++i) {
            RankKey key = group.Options[i].Key;
            key.Bus = standings[i];
            if (i == 0 || KeyBefore(key, bestKey))
                best = i, bestKey = key;
        }
        return best;
    }

    // Each option's standing with the others held. Where some option fits every pair, one that
    // fails any ranks after it however many it fails: its pairs are not counted, and it stands as
    // failing more than any could.
    std::vector<std::optional<BusStanding>> StandingsOf(const FreeGroup& group) const {
        const std::vector<std::optional<HeldNode>> sides = Sides();
        const Extremes others = ExtremesOf(group, sides);
        std::map<FitKey, std::optional<BusStanding>> known;
        std::vector<std::optional<BusStanding>*> standings;
        bool someFits = false;
        for (const Option& option : group.Options) {
            auto found = known.find(FitKeyOf(option));
            if (found == known.end()) {
                found =
                    known.emplace(FitKeyOf(option), FittingStandingOf(group, option, sides, others)).first;
                someFits = someFits || found->second.has_value();
            }
            standings.push_back(&found->second);
        }
        for (std::size_t i = 0; i < group.Options.size(); ++i)
            if (!*standings[i])
                *standings[i] = someFits
                                    ? BusStanding{std::numeric_limits<std::uint32_t>::max(), {-1, 1}, {-1, 1}}
                                    : StandingOf(group, group.Options[i], sides);
        std::vector<std::optional<BusStanding>> result;
        for (const std::optional<BusStanding>* standing : standings)
            result.push_back(*standing);
        return result;
    }

    // The most the group's oscillator could deviate for some option to fit every pair it is in
    // with the nodes that do not move: the held ones and its own members.
    std::int64_t OscillatorRoom(const FreeGroup& group) const {
        // A held node beside which no option fits even with an exact oscillator of the group's
        // says nothing of the group's oscillator.
        const auto roomWith = [&](const Option& option, const HeldNode& other) {
            const PairSide self = SideOf(group, option).Side;
            const std::int64_t received = OscillatorRoomPpm(self, other.Side, other.ToleranceOnBus, true);
            return other.Drives
                       ? std::min(received, OscillatorRoomPpm(other.Side, self, option.ToleranceOnBus, false))
                       : received;
        };
        std::vector<bool> counted(Bus.Nodes.size());
        for (std::size_t node = 0; node < Bus.Nodes.size(); ++node)
            if (const std::optional<HeldNode>& other = Held[node])
                counted[node] =
                    std::any_of(group.Options.begin(), group.Options.end(),
                                [&](const Option& option) { return roomWith(option, *other) >= 0; });
        std::optional<std::int64_t> room;
        for (const Option& option : group.Options) {
            const PairSide self = SideOf(group, option).Side;
            // Between two members both oscillators are the group's: 2 x osc <= 2 x tol.
            std::int64_t least =
                group.Members.size() > 1
                    ? OscillatorRoomPpm(self, {option.Error, 0}, option.ToleranceOnBus, true) / 2
                    : std::numeric_limits<std::int64_t>::max();
            for (std::size_t node = 0; node < Bus.Nodes.size(); ++node)
                if (counted[node])
                    least = std::min(least, roomWith(option, *Held[node]));
            room = std::max(room.value_or(least), least);
        }
        return room.value_or(-1);
    }

    // Marks the held nodes beside which no option of the group fits, as they are.
    void MarkHopeless(FreeGroup& group) const {
        group.HopelessReceiver.assign(Bus.Nodes.size(), false);
        group.HopelessTransmitter.assign(Bus.Nodes.size(), false);
        std::vector<const Option*> distinct;
        std::set<FitKey> seen;
        for (const Option& option : group.Options)
            if (seen.insert(FitKeyOf(option)).second)
                distinct.push_back(&option);
        if (distinct.empty())
            return;
        for (std::size_t node = 0; node < Bus.Nodes.size(); ++node) {
            const std::optional<HeldNode>& other = Held[node];
            if (!other)
                continue;
            group.HopelessReceiver[node] =
                std::none_of(distinct.begin(), distinct.end(), [&](const Option* o) {
                    return PairMargin(SideOf(group, *o).Side, other->Side, other->ToleranceOnBus).Num >= 0;
                });
            group.HopelessTransmitter[node] =
                other->Drives && std::none_of(distinct.begin(), distinct.end(), [&](const Option* o) {
                    return PairMargin(other->Side, SideOf(group, *o).Side, o->ToleranceOnBus).Num >= 0;
                });
        }
    }

    // Passes in file order until one changes nothing; returns how many there were.
    std::size_t Settle(std::size_t most) {
        std::size_t passes = 0;
        for (bool changed = true; changed && passes < most; ++passes) {
            changed = false;
            for (FreeGroup& group : Groups) {
                if (group.Held || group.Options.empty())
                    continue;
                const std::size_t best = Best(group, true);
                changed = changed || best != group.Chosen;
                group.Chosen = best;
            }
        }
        return passes;
    }

    // Where single moves leave pairs failing, two free nodes may fit only by moving together: for
    // each two groups in a failing pair, every two of their rate errors, each with its largest
    // tolerance. Takes the first two that fail fewer pairs, and says whether there were any.
    bool MoveTwoTogether() {
        std::vector<std::optional<HeldNode>> sides = Sides();
        for (const auto& [g, h] : FailingGroupPairs(sides)) {
            if (!Movable(Groups[g]) || !Movable(Groups[h]))
                continue;
            const PairCount now = PairsTouching(g, h, sides);
            std::optional<std::pair<std::size_t, std::size_t>> best;
            PairCount bestCount = now;
            for (const std::size_t x : Representatives(Groups[g]))
                for (const std::size_t y : Representatives(Groups[h])) {
                    Place(Groups[g], Groups[g].Options[x], sides);
                    Place(Groups[h], Groups[h].Options[y], sides);
                    const PairCount count = PairsTouching(g, h, sides);
                    if (count.Before(bestCount))
                        best = std::pair{x, y}, bestCount = count;
                }
            if (best && bestCount.Failing < now.Failing) {
                Groups[g].Chosen = best->first;
                Groups[h].Chosen = best->second;
                return true;
            }
            Place(Groups[g], Groups[g].Options[Groups[g].Chosen], sides);
            Place(Groups[h], Groups[h].Options[Groups[h].Chosen], sides);
        }
        return false;
    }

  private:
    // Each member of a group with each other, both ways: their sides are the same.
    static void TakeOwnGroup(const FreeGroup& group, const Option& option, PairCount& all,
                             PairCount& received) {
        if (group.Members.size() < 2)
            return;
        const PairSide self = SideOf(group, option).Side;
        const Ratio margin = PairMargin(self, self, option.ToleranceOnBus);
        all.Take(margin, 2 * static_cast<std::uint32_t>(group.Members.size() - 1));
        received.Take(margin);
    }

    // Of the nodes outside a group, those that may give an option of it its least margins, at
    // any rate error and oscillator of its own. As a transmitter s to o the margin is
    // C_o - |e_s - e_o| / 2 - osc_s / 2, with C_o = tol_o - osc_o / 2, and
    // C - |x| / 2 = min(C - x / 2, C + x / 2): the least is at the least C_o + e_o / 2 or the
    // least C_o - e_o / 2. As a receiver it is tol_s - (|e_o - e_s| + osc_o + osc_s) / 2: the
    // least is at the largest e_o + osc_o or the least e_o - osc_o. Each extreme is found in
    // doubles, so every node within a margin far wider than their rounding is kept.
    static constexpr double Rounding = 1e-12;

    // Of `nodes`, those whose `key` is within Rounding of the least, one of each side.
    static std::vector<std::size_t> Least(const std::vector<std::size_t>& nodes,
                                          const std::vector<double>& key,
                                          const std::vector<std::optional<HeldNode>>& sides) {
        double least = std::numeric_limits<double>::infinity();
        for (const std::size_t node : nodes)
            least = std::min(least, key[node]);
        std::vector<std::size_t> kept;
        for (const std::size_t node : nodes)
            if (key[node] <= least + Rounding && std::none_of(kept.begin(), kept.end(), [&](std::size_t k) {
                    return SameSide(*sides[k], *sides[node]);
                }))
                kept.push_back(node);
        return kept;
    }

    static bool SameSide(const HeldNode& x, const HeldNode& y) {
        return x.Side.Error.Difference == y.Side.Error.Difference &&
               x.Side.Error.NominalCycles == y.Side.Error.NominalCycles &&
               x.Side.OscillatorPpm == y.Side.OscillatorPpm && x.ToleranceOnBus.Num == y.ToleranceOnBus.Num &&
               x.ToleranceOnBus.Den == y.ToleranceOnBus.Den;
    }

    Extremes ExtremesOf(const FreeGroup& group, const std::vector<std::optional<HeldNode>>& sides) const {
        std::vector<std::size_t> receivers, transmitters;
        // The four keys, each to be least: C_o + e_o / 2, C_o - e_o / 2, -(e_o + osc_o), e_o - osc_o.
        std::vector<double> keys[4];
        for (std::vector<double>& key : keys)
            key.resize(Bus.Nodes.size());
        for (std::size_t node = 0; node < Bus.Nodes.size(); ++node) {
            if (!sides[node] || InGroup(group, node))
                continue;
            const double error = sides[node]->Side.Error.Value();
            const double oscillator = sides[node]->Side.OscillatorPpm / 1e6;
            const double c = sides[node]->ToleranceOnBus.Value() - oscillator / 2;
            keys[0][node] = c + error / 2;
            keys[1][node] = c - error / 2;
            keys[2][node] = -(error + oscillator);
            keys[3][node] = error - oscillator;
            if (!group.HopelessReceiver[node])
                receivers.push_back(node);
            if (sides[node]->Drives && !group.HopelessTransmitter[node])
                transmitters.push_back(node);
        }
        Extremes extremes;
        for (const int key : {0, 1})
            for (const std::size_t node : Least(receivers, keys[key], sides))
                extremes.Receivers.push_back(node);
        for (const int key : {2, 3})
            for (const std::size_t node : Least(transmitters, keys[key], sides))
                extremes.Transmitters.push_back(node);
        return extremes;
    }

    static bool Movable(const FreeGroup& group) { return !group.Held && !group.Options.empty(); }

    bool InGroup(const FreeGroup& group, std::size_t node) const {
        return GroupOf[node] && &Groups[*GroupOf[node]] == &group;
    }

    static HeldNode SideOf(const FreeGroup& group, const Option& option) {
        return {{option.Error, group.OscillatorPpm}, option.ToleranceOnBus};
    }

    // For each rate error of the group's options, the best-ranked of those with its largest
    // tolerance: for whether pairs fit, an option of the same error and less tolerance is never
    // better.
    static std::vector<std::size_t> Representatives(const FreeGroup& group) {
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < group.Options.size(); ++i) {
            const Option& option = group.Options[i];
            const auto same = std::find_if(kept.begin(), kept.end(), [&](std::size_t k) {
                const RateError& e = group.Options[k].Error;
                return e.Difference == option.Error.Difference &&
                       e.NominalCycles == option.Error.NominalCycles;
            });
            if (same == kept.end())
                kept.push_back(i);
            else if (const Option& held = group.Options[*same];
                     Less(held.ToleranceOnBus, option.ToleranceOnBus) ||
                     (!Less(option.ToleranceOnBus, held.ToleranceOnBus) && KeyBefore(option.Key, held.Key)))
                *same = i;
        }
        return kept;
    }

    static void Place(const FreeGroup& group, const Option& option,
                      std::vector<std::optional<HeldNode>>& sides) {
        for (const std::size_t member : group.Members)
            sides[member] = SideOf(group, option);
    }

    // The two groups, the first first, of each pair of nodes of two free groups that does not fit
    // either way, in order.
    std::set<std::pair<std::size_t, std::size_t>>
    FailingGroupPairs(const std::vector<std::optional<HeldNode>>& sides) const {
        std::set<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t r = 0; r < Bus.Nodes.size(); ++r)
            for (std::size_t t = 0; t < Bus.Nodes.size(); ++t)
                if (t != r && GroupOf[t] && GroupOf[r] && *GroupOf[t] != *GroupOf[r] && sides[t] &&
                    sides[r] && sides[t]->Drives &&
                    PairMargin(sides[t]->Side, sides[r]->Side, sides[r]->ToleranceOnBus).Num < 0)
                    pairs.emplace(std::min(*GroupOf[t], *GroupOf[r]), std::max(*GroupOf[t], *GroupOf[r]));
        return pairs;
    }

    // The pairs with a member of group g or h in them, each once: those of each member with every
    // node, but of two members only with the one of them that comes first.
    PairCount PairsTouching(std::size_t g, std::size_t h,
                            const std::vector<std::optional<HeldNode>>& sides) const {
        PairCount count;
        const auto touches = [&](std::size_t node) { return GroupOf[node] == g || GroupOf[node] == h; };
        const auto take = [&](std::size_t t, std::size_t r) {
            if (sides[t] && sides[r] && sides[t]->Drives)
                count.Take(PairMargin(sides[t]->Side, sides[r]->Side, sides[r]->ToleranceOnBus));
        };
        for (const std::size_t group : {g, h})
            for (const std::size_t member : Groups[group].Members)
                for (std::size_t other = 0; other < Bus.Nodes.size(); ++other)
                    if (other != member && !(touches(other) && other < member)) {
                        if (!Groups[group].HopelessReceiver[other])
                            take(member, other);
                        if (!Groups[group].HopelessTransmitter[other])
                            take(other, member);
                    }
        return count;
    }

    // A member's side with a register that is not among the options.
    HeldNode HeldOf(const FreeGroup& group, const RegisterWords& words, std::size_t node) const {
        const BitTimingProperties bit = DescribeChosen(Bus, node, words);
        return {{*bit.Error, group.OscillatorPpm}, *bit.ToleranceOnBus};
    }

    const BusDescription& Bus;
    const std::vector<std::optional<HeldNode>>& Held;
    std::vector<std::optional<std::size_t>> GroupOf;
};

// Recommend's answer for the node's own inputs, or for an AT91 node its closest where it has none.
std::optional<RegisterWords> RecommendedRegister(const BusDescription& bus, std::size_t node) {
    const std::uint16_t target = SamplePointTargetPermille(bus.BitRate);
    if (bus.Nodes[node].Free) {
        const std::vector<RegisterChoice> best = RecommendRegister(RegisterRequestOf(bus, node, target), 1);
        return best.empty() ? std::nullopt : std::optional(best.front().Words);
    }
    const RecommendRequest request{ConditionsOf(bus, node), target};
    Candidate best[1];
    if (Recommend(request, best) == 1)
        return RegisterWords{best[0].Judged.Word, 0};
    return RegisterWords{ClosestCandidate(request).Judged.Word, 0};
}

bool Alike(const BusNode& a, const BusNode& b) {
    return a.Mck == b.Mck && a.Free == b.Free && a.OscillatorPpm == b.OscillatorPpm &&
           a.LoopDelayNs == b.LoopDelayNs;
}

} // namespace

RegisterRequest RegisterRequestOf(const BusDescription& bus, std::size_t node, std::uint16_t targetPermille) {
    return {RegisterOf(bus.Nodes[node]), *ClockOf(bus.Nodes[node]), ConditionsOf(bus, node), targetPermille};
}

BitTimingProperties DescribeChosen(const BusDescription& bus, std::size_t node, const RegisterWords& words) {
    return DescribeRegister(*RegisterOf(bus.Nodes[node]), words, *ClockOf(bus.Nodes[node]),
                            ConditionsOf(bus, node));
}

BusChoice ChooseTimings(const BusDescription& bus, const std::vector<std::optional<HeldNode>>& held,
                        std::uint16_t targetPermille) {
    BusChoice choice;
    choice.Words.resize(bus.Nodes.size());
    const auto free = [&](std::size_t i) { return IsFree(bus.Nodes[i]); };
    if (bus.Nodes.size() == 1) {
        if (free(0))
            choice.Words[0] = RecommendedRegister(bus, 0);
        return choice;
    }
    Chooser chooser(bus, held);
    std::size_t freeNodes = 0;
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        if (!free(i))
            continue;
        ++freeNodes;
        const auto alike =
            std::find_if(chooser.Groups.begin(), chooser.Groups.end(), [&](const FreeGroup& g) {
                return Alike(bus.Nodes[g.Members.front()], bus.Nodes[i]);
            });
        if (alike != chooser.Groups.end()) {
            chooser.Join(static_cast<std::size_t>(alike - chooser.Groups.begin()), i);
            choice.MovedTogether = true;
            continue;
        }
        chooser.Add({{i}, bus.Nodes[i].OscillatorPpm.value_or(0), OptionsOf(bus, i, targetPermille)});
    }
    // A node whose own oscillator keeps it from fitting beside the nodes that do not move is not
    // moved for it: it keeps recommend's answer.
    for (FreeGroup& group : chooser.Groups)
        chooser.MarkHopeless(group);
    for (FreeGroup& group : chooser.Groups) {
        const std::int64_t room = chooser.OscillatorRoom(group);
        if (group.Options.empty() || room < 0 || room >= group.OscillatorPpm)
            continue;
        group.Held = true;
        group.HeldWords = *RecommendedRegister(bus, group.Members.front());
        for (const std::size_t member : group.Members)
            choice.Kept.push_back({member, room});
    }
    for (FreeGroup& group : chooser.Groups)
        group.Chosen = chooser.Best(group, false);
    choice.Passes = chooser.Settle(freeNodes);
    for (std::size_t moves = 0; moves < freeNodes && chooser.MoveTwoTogether(); ++moves) {
        ++choice.MovedInTwos;
        choice.Passes += chooser.Settle(freeNodes);
    }
    for (const FreeGroup& group : chooser.Groups)
        for (const std::size_t member : group.Members)
            if (group.Held)
                choice.Words[member] = group.HeldWords;
            else if (!group.Options.empty())
                choice.Words[member] = group.Options[group.Chosen].Words;
    std::sort(choice.Kept.begin(), choice.Kept.end(),
              [](const KeptRecommended& a, const KeptRecommended& b) { return a.Node < b.Node; });
    return choice;
}
