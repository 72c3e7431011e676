#include "simulation/twonodes.h"

#include "simulation/exacttime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr Ticks NsPerSecond = 1000000000;
constexpr std::int64_t PpmScale = 1000000;
// Delays come in tenths of a ns (the cable's per metre) and halves of a ns (half a loop delay).
constexpr Ticks DelayUnitsPerSecond = 20 * NsPerSecond;

// A node's bit timing logic and what it has done so far.
struct Node {
    Ticks Period = 0, Quantum = 0;
    Ticks ClockOffset = 0; // its clock's cycles begin at ClockOffset + k Period
    unsigned Tseg1 = 0, Tseg2 = 0, Sjw = 0;
    const std::vector<bool>* Drive = nullptr;

    bool Idle = true;     // waiting for a start of frame to hard-synchronise on
    std::size_t Bits = 0; // begun so far; the current one is Bits - 1
    Ticks BitStart = 0;
    unsigned Lengthen = 0, Shorten = 0; // of phase segment 1 and phase segment 2, in quanta
    bool Synchronised = false;          // since the last sample point
    bool LastSampleDominant = false;
    bool Output = false;         // driving dominant
    std::array<bool, 2> Seen{};  // each node's output as it reaches this one
    std::vector<Ticks> DrivenAt; // when each bit began on its output

    unsigned QuantaBeforeSample() const { return 1 + Tseg1 + Lengthen; }
    unsigned QuantaNow() const { return QuantaBeforeSample() + Tseg2 - Shorten; }
    bool BusDominant() const { return Seen[0] || Seen[1]; }
    bool Drives(std::size_t bit) const { return bit < Drive->size() && (*Drive)[bit]; }
};

enum class Step : std::uint8_t { BitStart, Arrival, Sample }; // in this order at one time

// Small, as the queue moves events about more than anything else the run does.
struct Event {
    Ticks Time;
    Step Kind;
    std::uint8_t Node;
    std::uint8_t From; // Arrival
    bool Level;        // Arrival

    bool Before(const Event& other) const {
        return Time != other.Time ? Time < other.Time : Kind < other.Kind;
    }
};

// The events to come, never more than a few at a time, so the next is found by a scan: the
// earliest, of the earliest step, and of those the first scheduled, so that a tie always falls the
// same way.
class EventQueue {
  public:
    bool Empty() const { return Events.empty(); }
    void Push(const Event& e) { Events.push_back(e); }
    // A resynchronisation voids what the node had scheduled on its timeline.
    void DropTimelineOf(std::size_t node) {
        std::erase_if(Events, [node](const Event& e) { return e.Node == node && e.Kind != Step::Arrival; });
    }
    Event Pop() {
        std::size_t next = 0;
        for (std::size_t i = 1; i < Events.size(); ++i)
            if (Events[i].Before(Events[next]))
                next = i;
        const Event e = Events[next];
        Events.erase(Events.begin() + static_cast<std::ptrdiff_t>(next));
        return e;
    }

  private:
    std::vector<Event> Events;
};

struct TakenSample {
    std::size_t Node, Bit;
    Ticks Time;
    bool Dominant;
};

// A node's clock period, exactly: Num / Den seconds. A node given in quanta counts one cycle a
// quantum, at the nominal rate with its own bit-rate error.
struct ExactPeriod {
    Ticks Num, Den;
};

ExactPeriod PeriodOf(const SimulatedNode& node, std::int32_t ppm, std::uint32_t bitRate) {
    if (node.Bit.ClockHz)
        return {PpmScale, Ticks{*node.Bit.ClockHz} * (PpmScale + ppm)};
    return {Ticks{PpmScale} * PpmScale,
            Ticks{bitRate} * QuantaOf(node.Bit) * (PpmScale + node.Bit.RateErrorPpm) * (PpmScale + ppm)};
}

class TwoNodes {
  public:
    TwoNodes(const std::array<SimulatedNode, 2>& nodes, const SimulatedBus& bus, const SimulationRun& run,
             const FrameBits& frame, Ticks unitsPerSecond, RunTrace* trace = nullptr)
        : Frame(frame), Units(unitsPerSecond), Trace(trace) {
        const Ticks cable = Ticks{bus.CableDelayTenthsNsPerM} * bus.LengthM * 2; // twentieths of a ns
        const Ticks unit = unitsPerSecond / DelayUnitsPerSecond;
        // Half of each loop delay, in twentieths of a ns, on either side of the cable.
        for (std::size_t from = 0; from < 2; ++from)
            for (std::size_t to = 0; to < 2; ++to)
                Delay[from][to] = (Ticks{nodes[from].LoopDelayNs} * 10 + Ticks{nodes[to].LoopDelayNs} * 10 +
                                   (from == to ? 0 : cable)) *
                                  unit;
        for (std::size_t i = 0; i < 2; ++i) {
            Node& n = Nodes[i];
            const ExactPeriod period = PeriodOf(nodes[i], run.OscillatorPpm[i], bus.BitRate);
            const Ticks common = Gcd(period.Num, period.Den);
            n.Period = unitsPerSecond / (period.Den / common) * (period.Num / common);
            n.Quantum = n.Period * nodes[i].Bit.CyclesPerQuantum;
            n.Tseg1 = nodes[i].Bit.Tseg1;
            n.Tseg2 = nodes[i].Bit.Phase2;
            n.Sjw = nodes[i].Bit.Sjw;
            n.Drive = i == run.Transmitter ? &Frame.Transmitter : &Frame.Other;
            n.DrivenAt.reserve(Frame.Transmitter.size());
        }
        Samples.reserve(2 * (Frame.Transmitter.size() + 2));
        Node& other = Nodes[1 - run.Transmitter];
        other.ClockOffset = other.Period / run.ClockPhases * run.ClockPhase;
        // The transmitter begins its start of frame at 0 on an idle bus, its own bit time begun with
        // it, so it does not hard-synchronise on its own edge; the other waits for that edge.
        Nodes[run.Transmitter].Idle = false;
        Push(0, Step::BitStart, run.Transmitter);
    }

    // The whole frame, at the slower node's longest bits and the delays, within what Ticks holds.
    void CheckTheFrameFits() const {
        constexpr Ticks Most = Ticks{1} << 124;
        const Ticks bits = static_cast<Ticks>(Frame.Transmitter.size()) + 2;
        for (const Node& n : Nodes) {
            const Ticks bit = n.Quantum * (1 + n.Tseg1 + n.Sjw + n.Tseg2);
            if (bit > Most / bits / 2 || Delay[0][1] > Most / 2)
                throw std::range_error("a frame of these bits lasts longer than the simulation counts");
        }
    }

    void Go() {
        while (!Queue.Empty()) {
            const Event e = Queue.Pop();
            Now = e.Time;
            switch (e.Kind) {
            case Step::BitStart:
                BeginBit(e.Node, e.Time);
                break;
            case Step::Sample:
                TakeSample(e.Node);
                break;
            case Step::Arrival:
                Arrive(e.Node, e.From, e.Level);
                break;
            }
        }
    }

    // A time of the run in ns.
    double Ns(Ticks t) const { return static_cast<double>(t) * 1e9 / static_cast<double>(Units); }

    std::array<Node, 2> Nodes;
    std::vector<TakenSample> Samples;
    std::array<std::array<Ticks, 2>, 2> Delay{};

  private:
    void Push(Ticks time, Step kind, std::size_t node, std::size_t from = 0, bool level = false) {
        Queue.Push({time, kind, static_cast<std::uint8_t>(node), static_cast<std::uint8_t>(from), level});
    }

    // A bit begins on the node's timeline at `start`; its output follows now, which a
    // resynchronisation may have put after `start`.
    void BeginBit(std::size_t i, Ticks start) {
        Node& n = Nodes[i];
        const std::size_t bit = n.Bits++;
        if (Trace)
            Trace->Nodes[i].BitStartsNs.push_back(Ns(start));
        if (bit >= Frame.Transmitter.size())
            return; // the frame is over: the bus is idle again
        n.BitStart = start;
        n.Lengthen = n.Shorten = 0;
        n.DrivenAt.push_back(Now);
        const bool level = n.Drives(bit);
        if (level != n.Output) {
            n.Output = level;
            for (std::size_t to = 0; to < 2; ++to)
                Push(Now + Delay[i][to], Step::Arrival, to, i, level);
        }
        Schedule(i);
    }

    void Schedule(std::size_t i) {
        const Node& n = Nodes[i];
        Push(n.BitStart + n.QuantaBeforeSample() * n.Quantum, Step::Sample, i);
        Push(n.BitStart + n.QuantaNow() * n.Quantum, Step::BitStart, i);
    }

    void TakeSample(std::size_t i) {
        Node& n = Nodes[i];
        Samples.push_back({i, n.Bits - 1, Now, n.BusDominant()});
        n.LastSampleDominant = n.BusDominant();
        n.Synchronised = false;
    }

    void Arrive(std::size_t i, std::size_t from, bool level) {
        Node& n = Nodes[i];
        const bool before = n.BusDominant();
        n.Seen[from] = level;
        if (Trace && before != n.BusDominant())
            Trace->Nodes[i].Bus.push_back({Ns(Now), n.BusDominant()});
        if (!before && n.BusDominant())
            Edge(i);
    }

    // A recessive-to-dominant edge reaches node i.
    void Edge(std::size_t i) {
        Node& n = Nodes[i];
        if (n.Idle) {
            // Hard synchronisation on the start of frame: the bit time restarts with SYNC_SEG at the
            // first cycle of the node's own clock at or after the edge.
            n.Idle = false;
            n.Synchronised = true;
            Queue.DropTimelineOf(i);
            if (Trace)
                Trace->Nodes[i].Jumps.push_back({Ns(Now), 0, true});
            const Ticks cycle =
                Now <= n.ClockOffset ? n.ClockOffset : n.ClockOffset + CeilTo(Now - n.ClockOffset, n.Period);
            Push(cycle, Step::BitStart, i);
            return;
        }
        // Only where the previous sample point saw recessive, and once between two sample points.
        if (n.LastSampleDominant || n.Synchronised || n.Bits == 0)
            return;
        const auto quantum = static_cast<unsigned>((Now - n.BitStart) / n.Quantum);
        const unsigned beforeSample = n.QuantaBeforeSample();
        const unsigned lengthened = n.Lengthen, shortened = n.Shorten;
        if (quantum == 0) {
            n.Synchronised = true; // in SYNC_SEG: no phase error
            return;
        }
        if (quantum < beforeSample) {
            // A late edge: phase segment 1 lengthens by the phase error, at most SJW; not while the
            // node sends a dominant bit itself.
            if (n.Output)
                return;
            n.Lengthen += std::min(quantum, n.Sjw);
        } else {
            // An early edge, of the next bit: phase segment 2 shortens by it, at most SJW.
            const unsigned early = n.QuantaNow() > quantum ? n.QuantaNow() - quantum : 0;
            n.Shorten += std::min(early, n.Sjw);
        }
        n.Synchronised = true;
        Queue.DropTimelineOf(i);
        if (Trace)
            Trace->Nodes[i].Jumps.push_back(
                {Ns(Now), static_cast<int>(n.Lengthen - lengthened) - static_cast<int>(n.Shorten - shortened),
                 false});
        if (quantum < beforeSample) {
            Schedule(i); // the sample point and the bit's end move later
            return;
        }
        // The sample is taken; the bit ends sooner, perhaps at the start of the edge's quantum.
        const Ticks end = n.BitStart + n.QuantaNow() * n.Quantum;
        if (end <= Now)
            BeginBit(i, end);
        else
            Push(end, Step::BitStart, i);
    }

    const FrameBits& Frame;
    Ticks Units;
    RunTrace* Trace;
    EventQueue Queue;
    Ticks Now = 0;
};

// Which nodes drive each bit dominant, node i's as bit i of each byte; the bus is idle, and
// recessive, after the frame.
using Drivers = std::vector<std::uint8_t>;

Drivers DriversOf(const FrameBits& frame, std::size_t transmitter) {
    Drivers drivers(frame.Transmitter.size() + 1, 0);
    for (std::size_t j = 0; j < frame.Transmitter.size(); ++j)
        drivers[j] = static_cast<std::uint8_t>(
            (frame.Transmitter[j] ? 1U << transmitter : 0U) |
            (j < frame.Other.size() && frame.Other[j] ? 1U << (1 - transmitter) : 0U));
    return drivers;
}

// When the edge between bits j - 1 and j reaches `node`, where the bus changes there: a dominant
// bit begins with the first of its drivers to reach the node, and ends with the last. Empty where
// there is no edge, or a driver never began bit j.
std::optional<Ticks> EdgeAt(const TwoNodes& nodes, const Drivers& drivers, std::size_t j, std::size_t node) {
    if (j >= drivers.size())
        return std::nullopt;
    const std::uint8_t before = j > 0 ? drivers[j - 1] : 0, after = drivers[j];
    const bool begins = after != 0;
    if ((before != 0) == begins)
        return std::nullopt; // both dominant or both recessive: no edge on the wire
    const std::uint8_t changing = begins ? after : before;
    std::optional<Ticks> edge;
    for (std::size_t driver = 0; driver < 2; ++driver) {
        if ((changing & (1U << driver)) == 0)
            continue;
        const std::vector<Ticks>& driven = nodes.Nodes[driver].DrivenAt;
        if (j >= driven.size())
            return std::nullopt;
        const Ticks at = driven[j] + nodes.Delay[driver][node];
        if (!edge || (begins ? at < *edge : at > *edge))
            edge = at;
    }
    return edge;
}

// A unit every period, delay and clock phase of the run divides.
Ticks UnitsPerSecond(const std::array<SimulatedNode, 2>& nodes, const SimulationRun& run,
                     std::uint32_t bitRate) {
    Ticks units = DelayUnitsPerSecond;
    for (std::size_t i = 0; i < 2; ++i) {
        const ExactPeriod period = PeriodOf(nodes[i], run.OscillatorPpm[i], bitRate);
        units = Lcm(units, run.ClockPhases * (period.Den / Gcd(period.Num, period.Den)));
    }
    return units;
}

// The frame of `kind` as the pair sends it.
FrameBits FrameOf(FrameKind kind, const std::array<SimulatedNode, 2>& pair, std::size_t transmitter) {
    FrameBits frame = BitsOf(kind);
    if (!pair[1 - transmitter].Drives)
        frame.Other.clear(); // it sends no acknowledgement, no error flag, nor takes part in arbitration
    return frame;
}

// One run of the frame up to its first wrong sample: every sample until then counted, the worst
// kept; that wrong sample, if any.
std::optional<SimulatedSample> RunOnce(const std::array<SimulatedNode, 2>& pair, const SimulatedBus& bus,
                                       const FrameBits& frame, const Drivers& drivers,
                                       const SimulationRun& run, SimulationResult& result) {
    TwoNodes nodes(pair, bus, run, frame, UnitsPerSecond(pair, run, bus.BitRate));
    nodes.CheckTheFrameFits();
    nodes.Go();
    ++result.Runs;
    const std::size_t transmitter = run.Transmitter;
    const double phaseNs = nodes.Ns(nodes.Nodes[1 - transmitter].ClockOffset);
    for (const TakenSample& taken : nodes.Samples) {
        if (taken.Bit >= frame.Transmitter.size())
            continue;
        const bool expected = drivers[taken.Bit] != 0;
        // The margin to the nearer edge on the wire that bounds the bit sampled; a bit amid a run of
        // its own value has none, and is only checked for its value.
        const std::optional<Ticks> from = EdgeAt(nodes, drivers, taken.Bit, taken.Node),
                                   to = EdgeAt(nodes, drivers, taken.Bit + 1, taken.Node);
        ++result.Samples;
        const bool wrongValue = taken.Dominant != expected;
        if (!from && !to && !wrongValue)
            continue;
        Ticks margin = 0, edge = taken.Time;
        if (from && (!to || taken.Time - *from <= *to - taken.Time))
            margin = taken.Time - *from, edge = *from;
        else if (to)
            margin = *to - taken.Time, edge = *to;
        const SimulatedSample sample{run,
                                     taken.Node,
                                     taken.Bit,
                                     taken.Dominant,
                                     expected,
                                     nodes.Ns(margin),
                                     static_cast<double>(margin) /
                                         static_cast<double>(nodes.Nodes[taken.Node].Quantum),
                                     nodes.Ns(taken.Time),
                                     nodes.Ns(edge),
                                     phaseNs};
        if (!result.Worst || Worse(sample, *result.Worst))
            result.Worst = sample;
        if (sample.Wrong())
            return sample;
    }
    return std::nullopt;
}

// How finely the runs place an edge in the sampler's quantum: two neighbouring runs' drift over
// the frame, or their clock phases, place an edge at most 1 / PlacesPerQuantum of a quantum apart.
constexpr std::int64_t PlacesPerQuantum = 16;

} // namespace

std::vector<SimulationRun> RunsOf(const std::array<SimulatedNode, 2>& pair, const FrameBits& frame,
                                  std::size_t transmitter) {
    const auto most = [&](std::size_t i) {
        return static_cast<std::int64_t>(pair[i].OscillatorPpm.value_or(0));
    };
    const std::int64_t mostA = most(0), mostB = most(1), apart = mostA + mostB;
    std::vector<std::array<std::int32_t, 2>> deviations;
    const auto add = [&](std::int64_t a, std::int64_t b) {
        deviations.push_back({static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)});
    };
    for (const std::int64_t a : {mostA, -mostA})
        for (const std::int64_t b : {mostB, -mostB})
            add(a, b);
    if (apart > 0) {
        // A step of d ppm between the nodes moves the one's bits against the other's by
        // d x bits x quanta / 10^6 quanta by the end of the frame: at most 1/16 of a quantum, or 1 ppm.
        const auto quanta = static_cast<std::int64_t>(std::max(QuantaOf(pair[0].Bit), QuantaOf(pair[1].Bit)));
        const auto bits = static_cast<std::int64_t>(frame.Transmitter.size());
        const std::int64_t step = std::max<std::int64_t>(1, PpmScale / (PlacesPerQuantum * bits * quanta));
        for (std::int64_t relative = -apart;; relative = std::min(apart, relative + step)) {
            // A's deviation less B's, the two as near the middle of what each states as that lets them.
            const std::int64_t low = std::max(-mostA, relative - mostB),
                               high = std::min(mostA, relative + mostB);
            const std::int64_t a = low + (high - low) / 2;
            add(a, a - relative);
            if (relative == apart)
                break;
        }
    }
    std::sort(deviations.begin(), deviations.end());
    deviations.erase(std::unique(deviations.begin(), deviations.end()), deviations.end());
    // The other node hard-synchronises at its first cycle after the start of frame: a cycle's phases.
    const std::uint32_t cycles = std::max<std::uint32_t>(pair[1 - transmitter].Bit.CyclesPerQuantum, 1);
    const auto phases = static_cast<unsigned>((PlacesPerQuantum + cycles - 1) / cycles);
    std::vector<SimulationRun> runs;
    for (const std::array<std::int32_t, 2>& d : deviations)
        for (unsigned phase = 0; phase < phases; ++phase)
            runs.push_back({frame.Kind, transmitter, d, phase, phases});
    return runs;
}

SimulationResult SimulateRuns(const std::array<SimulatedNode, 2>& pair, const SimulatedBus& bus,
                              const std::vector<SimulationRun>& runs) {
    SimulationResult result;
    std::optional<FrameBits> frame; // the one run now, by this transmitter
    std::size_t transmitter = 0;
    Drivers drivers;
    std::optional<SimulatedSample> worstWrong; // of its runs
    const auto frameDone = [&] {
        if (worstWrong)
            result.Wrong.push_back(*worstWrong);
        worstWrong.reset();
    };
    for (const SimulationRun& run : runs) {
        if (!frame || frame->Kind != run.Frame || transmitter != run.Transmitter) {
            frameDone();
            frame = FrameOf(run.Frame, pair, run.Transmitter);
            transmitter = run.Transmitter;
            drivers = DriversOf(*frame, transmitter);
        }
        if (const std::optional<SimulatedSample> wrong = RunOnce(pair, bus, *frame, drivers, run, result)) {
            ++result.WrongRuns;
            if (!worstWrong || wrong->MarginNs < worstWrong->MarginNs)
                worstWrong = wrong;
        }
    }
    frameDone();
    return result;
}

SimulationResult SimulatePair(const std::array<SimulatedNode, 2>& pair, const SimulatedBus& bus,
                              std::size_t transmitter) {
    std::vector<SimulationRun> runs;
    for (const FrameKind kind : AllFrames) {
        const std::vector<SimulationRun> ofFrame = RunsOf(pair, BitsOf(kind), transmitter);
        runs.insert(runs.end(), ofFrame.begin(), ofFrame.end());
    }
    return SimulateRuns(pair, bus, runs);
}

RunTrace TracePair(const std::array<SimulatedNode, 2>& pair, const SimulatedBus& bus,
                   const SimulationRun& run) {
    RunTrace trace{FrameOf(run.Frame, pair, run.Transmitter), run.Transmitter, {}};
    TwoNodes nodes(pair, bus, run, trace.Frame, UnitsPerSecond(pair, run, bus.BitRate), &trace);
    nodes.CheckTheFrameFits();
    nodes.Go();
    // What the run keeps anyway, in ns: each node's register, its output and its samples.
    for (std::size_t i = 0; i < 2; ++i) {
        const Node& n = nodes.Nodes[i];
        TracedNode& traced = trace.Nodes[i];
        traced.QuantumNs = nodes.Ns(n.Quantum);
        traced.Tseg1 = n.Tseg1;
        traced.Tseg2 = n.Tseg2;
        bool dominant = false;
        for (std::size_t bit = 0; bit < n.DrivenAt.size(); ++bit)
            if (n.Drives(bit) != dominant) {
                dominant = !dominant;
                traced.Output.push_back({nodes.Ns(n.DrivenAt[bit]), dominant});
            }
    }
    for (const TakenSample& taken : nodes.Samples)
        trace.Nodes[taken.Node].Samples.push_back({nodes.Ns(taken.Time), taken.Bit, taken.Dominant});
    return trace;
}

bool Worse(const SimulatedSample& a, const SimulatedSample& b) {
    return a.Wrong() != b.Wrong() ? a.Wrong() : a.MarginNs < b.MarginNs;
}

namespace {

// Two nodes of one bit on one line, as SimulateTwoNodes runs them.
struct TwoLikeNodes {
    SimulatedNode Node;
    SimulatedBus Line;
};

TwoLikeNodes TwoLikeNodesOf(const BitRecord& bit, const BusConditions& bus) {
    return {{bit, bus.NodeDelayNs, bus.OscillatorPpm},
            {*bus.BitRate, bus.Dist.value_or(0), bus.CableDelayTenthsNsPerM}};
}

} // namespace

RunTrace TraceTwoNodes(const BitRecord& bit, const BusConditions& bus, const SimulationRun& run) {
    const TwoLikeNodes two = TwoLikeNodesOf(bit, bus);
    return TracePair({two.Node, two.Node}, two.Line, run);
}

SimulationResult SimulateTwoNodes(const BitRecord& bit, const BusConditions& bus) {
    const TwoLikeNodes two = TwoLikeNodesOf(bit, bus);
    const SimulatedNode& node = two.Node;
    const SimulatedBus& line = two.Line;
    SimulationResult result;
    for (std::size_t transmitter = 0; transmitter < 2; ++transmitter) {
        const SimulationResult one = SimulatePair({node, node}, line, transmitter);
        result.Runs += one.Runs;
        result.Samples += one.Samples;
        result.WrongRuns += one.WrongRuns;
        if (one.Worst && (!result.Worst || Worse(*one.Worst, *result.Worst)))
            result.Worst = one.Worst;
        result.Wrong.insert(result.Wrong.end(), one.Wrong.begin(), one.Wrong.end());
    }
    return result;
}
