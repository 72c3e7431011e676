#include "simulation/twonodes.h"

#include "simulation/exacttime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>

namespace {

constexpr Ticks NsPerSecond = 1000000000;
constexpr std::int64_t PpmScale = 1000000;
// Delays come in tenths of a ns (the cable's per metre) and halves of a ns (half a loop delay).
constexpr Ticks DelayUnitsPerSecond = 20 * NsPerSecond;

// A node's bit timing logic and what it has done so far.
struct Node {
    Ticks Period = 0, Quantum = 0;
    unsigned Tseg1 = 0, Tseg2 = 0, Sjw = 0;
    const std::vector<bool>* Drive = nullptr;

    bool Idle = true;     // waiting for a start of frame to hard-synchronise on
    std::size_t Bits = 0; // begun so far; the current one is Bits - 1
    Ticks BitStart = 0;
    unsigned Lengthen = 0, Shorten = 0; // of phase segment 1 and phase segment 2, in quanta
    unsigned Version = 0;               // of the timeline: a resynchronisation voids what was scheduled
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

enum class Step { BitStart, Arrival, Sample }; // in this order at one time

struct Event {
    Ticks Time;
    Step Kind;
    std::size_t Node;
    unsigned Version; // BitStart, Sample
    std::size_t From; // Arrival
    bool Level;       // Arrival

    bool operator>(const Event& other) const {
        return Time != other.Time ? Time > other.Time : Kind > other.Kind;
    }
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
        }
        // The transmitter begins its start of frame at 0 on an idle bus, its own bit time begun with
        // it, so it does not hard-synchronise on its own edge; the other waits for that edge.
        Nodes[run.Transmitter].Idle = false;
        Queue.push({0, Step::BitStart, run.Transmitter, 0, 0, false});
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
        while (!Queue.empty()) {
            const Event e = Queue.top();
            Queue.pop();
            Now = e.Time;
            Node& n = Nodes[e.Node];
            switch (e.Kind) {
            case Step::BitStart:
                if (e.Version == n.Version)
                    BeginBit(e.Node, e.Time);
                break;
            case Step::Sample:
                if (e.Version == n.Version)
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
                Queue.push({Now + Delay[i][to], Step::Arrival, to, 0, i, level});
        }
        Schedule(i);
    }

    void Schedule(std::size_t i) {
        const Node& n = Nodes[i];
        Queue.push({n.BitStart + n.QuantaBeforeSample() * n.Quantum, Step::Sample, i, n.Version, 0, false});
        Queue.push({n.BitStart + n.QuantaNow() * n.Quantum, Step::BitStart, i, n.Version, 0, false});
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
            ++n.Version;
            if (Trace)
                Trace->Nodes[i].Jumps.push_back({Ns(Now), 0, true});
            Queue.push({CeilTo(Now, n.Period), Step::BitStart, i, n.Version, 0, false});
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
        ++n.Version;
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
            Queue.push({end, Step::BitStart, i, n.Version, 0, false});
    }

    const FrameBits& Frame;
    Ticks Units;
    RunTrace* Trace;
    std::priority_queue<Event, std::vector<Event>, std::greater<>> Queue;
    Ticks Now = 0;
};

// Who makes bit `j` dominant: the transmitter, else the other node where it drives; none for a
// recessive bit.
std::optional<std::size_t> DominantDriver(const FrameBits& frame, std::size_t transmitter, std::size_t j) {
    if (j < frame.Transmitter.size() && frame.Transmitter[j])
        return transmitter;
    if (j < frame.Other.size() && frame.Other[j])
        return 1 - transmitter;
    return std::nullopt;
}

// When the edge between bits j - 1 and j reaches `node`, where the two differ: the moment the
// driver of the dominant one began bit j, plus its delay to the node. Empty where there is no
// edge, or the driver never began bit j.
std::optional<Ticks> EdgeAt(const TwoNodes& nodes, const FrameBits& frame, std::size_t transmitter,
                            std::size_t j, std::size_t node) {
    const std::optional<std::size_t> before =
                                         j > 0 ? DominantDriver(frame, transmitter, j - 1) : std::nullopt,
                                     after = DominantDriver(frame, transmitter, j);
    if (before.has_value() == after.has_value())
        return std::nullopt; // both dominant or both recessive: no edge on the wire
    const std::size_t driver = before ? *before : *after;
    const std::vector<Ticks>& driven = nodes.Nodes[driver].DrivenAt;
    if (j >= driven.size())
        return std::nullopt;
    return driven[j] + nodes.Delay[driver][node];
}

// A unit every period and delay of the run divides.
Ticks UnitsPerSecond(const std::array<SimulatedNode, 2>& nodes, const SimulationRun& run,
                     std::uint32_t bitRate) {
    Ticks units = DelayUnitsPerSecond;
    for (std::size_t i = 0; i < 2; ++i) {
        const ExactPeriod period = PeriodOf(nodes[i], run.OscillatorPpm[i], bitRate);
        units = Lcm(units, period.Den / Gcd(period.Num, period.Den));
    }
    return units;
}

// A node's deviations to run: + and - where stated, else none.
std::vector<std::int32_t> ExtremesOf(const SimulatedNode& node) {
    const auto ppm = static_cast<std::int32_t>(node.OscillatorPpm.value_or(0));
    return ppm == 0 ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{ppm, -ppm};
}

// The frame of `kind` as the pair sends it.
FrameBits FrameOf(FrameKind kind, const std::array<SimulatedNode, 2>& pair, std::size_t transmitter) {
    FrameBits frame = BitsOf(kind);
    if (!pair[1 - transmitter].Drives)
        frame.Other.clear(); // it sends no acknowledgement, nor takes part in arbitration
    return frame;
}

} // namespace

SimulationResult SimulatePair(const std::array<SimulatedNode, 2>& pair, const SimulatedBus& bus,
                              std::size_t transmitter) {
    SimulationResult result;
    for (const FrameKind kind : AllFrames) {
        const FrameBits frame = FrameOf(kind, pair, transmitter);
        for (const std::int32_t first : ExtremesOf(pair[0]))
            for (const std::int32_t second : ExtremesOf(pair[1])) {
                const SimulationRun run{kind, transmitter, {first, second}};
                const Ticks units = UnitsPerSecond(pair, run, bus.BitRate);
                TwoNodes nodes(pair, bus, run, frame, units);
                nodes.CheckTheFrameFits();
                nodes.Go();
                ++result.Runs;
                bool wrong = false;
                for (const TakenSample& taken : nodes.Samples) {
                    if (taken.Bit >= frame.Transmitter.size())
                        continue;
                    const bool expected = DominantDriver(frame, transmitter, taken.Bit).has_value();
                    // The margin to the nearer edge on the wire that bounds the bit sampled; a bit
                    // amid a run of its own value has none, and is only checked for its value.
                    const std::optional<Ticks> from =
                                                   EdgeAt(nodes, frame, transmitter, taken.Bit, taken.Node),
                                               to = EdgeAt(nodes, frame, transmitter, taken.Bit + 1,
                                                           taken.Node);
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
                                                 nodes.Ns(edge)};
                    if (!result.Smallest || sample.MarginNs < result.Smallest->MarginNs)
                        result.Smallest = sample;
                    if (sample.Wrong() && !wrong) {
                        result.Wrong.push_back(sample);
                        wrong = true;
                    }
                }
            }
    }
    return result;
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

std::optional<SimulatedSample> WorstSample(const SimulationResult& result) {
    const auto least = std::min_element(
        result.Wrong.begin(), result.Wrong.end(),
        [](const SimulatedSample& a, const SimulatedSample& b) { return a.MarginNs < b.MarginNs; });
    return least != result.Wrong.end() ? std::optional(*least) : result.Smallest;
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
        if (one.Smallest && (!result.Smallest || one.Smallest->MarginNs < result.Smallest->MarginNs))
            result.Smallest = one.Smallest;
        result.Wrong.insert(result.Wrong.end(), one.Wrong.begin(), one.Wrong.end());
    }
    return result;
}
