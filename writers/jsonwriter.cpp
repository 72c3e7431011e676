/*
 * Writes each kind of result as one JSON object followed by a newline. The helpers add blocks of
 * keys to an object they are handed and return it, so the order of the calls is the order of the
 * keys. AddTiming, for an AT91 word, and AddRegister, for a named controller, both end in
 * AddBitFacts, which gives the two forms the same keys for the bit's facts and checks. Nested
 * objects and arrays are filled before they are added to their parent.
 */
#include "writers/jsonwriter.h"

#include "text/report.h"
#include "writers/json.h"
#include "writers/simulationtext.h"

namespace {

// A bit rate in kbit/s as a number with up to three decimals: 83.333, 500.
double KilobitsJson(std::uint32_t bitRate) { return bitRate / 1000.0; }

// mck, baud, dist: the combination a result is for.
JsonObject InputJson(const Combination& input) {
    JsonObject json;
    // The rate is held in bit/s and written in kbit/s: 500000 gives 500.
    json.Integer("mck", input.Mck).Double("baud", KilobitsJson(input.BitRate)).Integer("dist", input.Dist);
    return json;
}

std::optional<std::int64_t> LongestBusJson(std::optional<std::uint16_t> longest) {
    // An unknown length stays empty and is written as null, which keeps it apart from a length of
    // 0.
    return longest ? std::optional<std::int64_t>(*longest) : std::nullopt;
}

// "error", "warning", "note": the most severe finding; empty without one.
std::optional<std::string_view> WorstName(const Findings& findings) {
    // No findings gives an empty value, so the key worst is written as null and not left out.
    const std::optional<Severity> worst = Worst(findings);
    return worst ? std::optional(SeverityName(*worst)) : std::nullopt;
}

// The properties (null where the bus leaves them unknown), max_dist_m, works_up_to_m, the worst
// severity and the checks array of {id, severity, message}: what follows a register's own keys.
JsonObject& AddBitFacts(JsonObject& json, const BitTimingProperties& timing, const Findings& findings) {
    // The checks keep the order of the findings. The message is worded for this very timing, while
    // id and severity come from the rule alone.
    JsonArray checks;
    for (const Rule rule : findings) {
        const RuleInfo info = InfoOf(rule);
        checks.Object(JsonObject()
                          .String("id", info.Id)
                          .String("severity", SeverityName(info.Level))
                          .String("message", FindingSentence(rule, timing)));
    }
    // The sample point and the two plain tolerances are written as numbers in each case; the
    // values that can be unknown go through the optional calls and keep their key with null. For
    // max_dist_m a 0 stays 0, but -1 becomes null.
    return json.Double("sample_point", timing.SamplePoint)
        .Double("tolerance", timing.Tolerance.Value())
        .OptionalDouble("tolerance_on_bus", ValueOf(timing.ToleranceOnBus))
        .Double("tolerance_standard", timing.StandardTolerance.Value())
        .OptionalDouble("tolerance_on_bus_standard", ValueOf(timing.StandardToleranceOnBus))
        .OptionalDouble("tq_ns", timing.QuantumNs)
        .OptionalDouble("bitrate", timing.BitRate)
        .OptionalDouble("bitrate_error", timing.BitRateError)
        .OptionalInteger("oscillator_budget_ppm", timing.OscillatorBudgetPpm)
        .OptionalInteger("oscillator_budget_on_bus_ppm", timing.OscillatorBudgetOnBusPpm)
        .OptionalDouble("round_trip_ns", timing.RoundTripNs)
        .OptionalDouble("prop_segment_ns", timing.PropSegmentNs)
        // PROPAG that covers no bus at all, not even the nodes' own loop delays, covers no length.
        .OptionalInteger("max_dist_m",
                         timing.MaxDistM && *timing.MaxDistM >= 0 ? timing.MaxDistM : std::nullopt)
        .OptionalInteger("works_up_to_m", LongestBusJson(LongestBusM(timing)))
        .OptionalInteger("works_up_to_m_at_255_ns", LongestBusJson(LongestBusAtSlowestM(timing)))
        .OptionalString("worst", WorstName(findings))
        .Array("checks", checks);
}

// quants, the register fields, can_br, then the bit's facts.
JsonObject& AddTiming(JsonObject& json, const JudgedTiming& judged) {
    const CanBrFields& f = judged.Properties.Fields;
    // These are the fields as the properties hold them, next to the word made of them in can_br.
    // The sampling flag is written as the number 1 or 0, not as a boolean.
    json.Integer("quants", judged.Properties.Quanta)
        .Integer("brp", f.Brp)
        .Integer("prop", f.Prop)
        .Integer("phase1", f.Phase1)
        .Integer("phase2", f.Phase2)
        .Integer("sjw", f.Sjw)
        .Integer("smp", f.Smp ? 1 : 0)
        .String("can_br", CanBrText(judged.Word));
    return AddBitFacts(json, judged.Properties, judged.Checks);
}

// {"btr0": 64, "btr1": 28}: a named controller's register words by their names.
JsonObject RegistersJson(const ControllerDescriptor& controller, const RegisterWords& words) {
    JsonObject registers;
    // The controller's word count sets how many entries are read, so words must hold at least that
    // many, in the controller's order.
    for (std::size_t w = 0; w < controller.WordCount; ++w)
        registers.Integer(controller.Words[w].Name, words[w]);
    return registers;
}

// What a bit counts, whatever controller sets it: TSEG1, the PROP of it where the register has
// one, phase segment 2, SJW in quanta and the clock's cycles per quantum.
JsonObject SegmentsJson(const BitRecord& bit) {
    return JsonObject()
        .Integer("tseg1", bit.Tseg1)
        .OptionalInteger("prop", bit.Prop)
        .Integer("phase2", bit.Phase2)
        .Integer("sjw", bit.Sjw)
        .Integer("cycles_per_quantum", bit.CyclesPerQuantum);
}

// A named controller's register as recommend --controller and decode write it: quants, its words,
// its segments, then the bit's facts and findings.
JsonObject& AddRegister(JsonObject& json, const ControllerDescriptor& controller, const RegisterWords& words,
                        const BitTimingProperties& bit, const Findings& checks) {
    // The words go under registers and the segments under an object of their own, so prop, phase2
    // and sjw are not at the top level here, as they are in AddTiming.
    json.Integer("quants", bit.Quanta)
        .Object("registers", RegistersJson(controller, words))
        .Object("segments", SegmentsJson(bit.Bit));
    return AddBitFacts(json, bit, checks);
}

// A register that counts clock_hz, in place of an AT91's main clock.
JsonObject& AddRegisterClock(JsonObject& json, const ControllerDescriptor& controller,
                             std::uint32_t clockHz) {
    // The key mck is kept with null, so a reader that looks for it finds it and sees that the
    // clock is in clock_hz.
    return json.OptionalInteger("mck", std::nullopt)
        .String("controller", controller.Name)
        .Integer("clock_hz", clockHz);
}

// error and error_percent: the calculation's own time-quantum error.
JsonObject& AddQuantumError(JsonObject& json, float error) {
    // Float keeps the text short: 0.1f widened to a double would read 0.10000000149011612. The
    // percent text has a point as its decimal separator, whatever the reader's own is.
    return json.Float("error", error).String("error_percent", ErrorPercentText(error, U'.'));
}

JsonObject TimingJson(const JudgedTiming& judged) {
    JsonObject json;
    AddTiming(json, judged);
    return json;
}

} // namespace

void JsonWriter::Write(const CalculatedResult& result) {
    JsonObject json = InputJson(result.Input);
    // The flag tells a reader which keys follow: the timing and its error, or message and reason.
    json.Boolean("ok", result.Failure == nullptr);
    if (result.Failure == nullptr) {
        AddTiming(json, result.Judged);
        AddQuantumError(json, result.Timing.Error);
    } else {
        // On failure quants is the count held by the request, null where it holds none; on success
        // AddTiming writes the count of the timing found.
        json.OptionalInteger("quants",
                             result.Quants ? std::optional<std::int64_t>(*result.Quants) : std::nullopt);
        json.String("message", result.Failure).String("reason", FailureReason(result));
    }
    Io.Out << json.Text() << '\n';
}

void JsonWriter::Write(const TableResult& result) {
    // A row that breaks a limit stays in the array with its count and the limit's message, so the
    // rows match the table one for one.
    JsonArray rows;
    for (const TableRow& row : result.Rows) {
        JsonObject json;
        json.Boolean("ok", row.BrokenLimit == nullptr);
        if (row.BrokenLimit == nullptr) {
            AddTiming(json, row.Judged);
            AddQuantumError(json, row.Timing.Error);
        } else {
            json.Integer("quants", row.Quants).String("message", row.BrokenLimit);
        }
        rows.Object(json);
    }
    JsonObject json = InputJson(result.Input);
    // This is a number of quanta and not an index into rows; null means that there is no automatic
    // choice.
    json.OptionalInteger("best", result.AutomaticQuants ? std::optional<std::int64_t>(*result.AutomaticQuants)
                                                        : std::nullopt);
    json.Array("rows", rows);
    Io.Out << json.Text() << '\n';
}

void JsonWriter::Write(const RecommendResult& result) {
    JsonObject json = InputJson(result.Input);
    // An empty ranking makes ok false, and recommendations is then an empty array. The target is
    // held in thousandths: 875 is written as 0.875.
    json.Boolean("ok", !result.Ranked.empty())
        .Double("target_sample_point", result.Request.SamplePointPermille / 1000.0)
        .Integer("node_delay_ns", result.Request.Bus.NodeDelayNs);
    JsonArray recommendations;
    for (const Candidate& candidate : result.Ranked)
        recommendations.Object(TimingJson(candidate.Judged));
    json.Array("recommendations", recommendations);
    // The reason is written together with the closest candidate, so both keys are there or neither
    // is.
    if (result.Closest)
        json.String("reason", result.Blocked).Object("closest", TimingJson(result.Closest->Judged));
    // The key automatic holds an object when the automatic choice exists and a plain string when
    // it does not, so a reader has to check its type.
    if (result.Automatic)
        json.Object("automatic", TimingJson(result.Automatic->Judged));
    else
        json.String("automatic", NoGoodResultText);
    Io.Out << json.Text() << '\n';
}

void JsonWriter::Write(const RegisterRecommendResult& result) {
    // The request's controller is dereferenced at once, so it must be set even when nothing
    // qualifies.
    const ControllerDescriptor& controller = *result.Request.Controller;
    JsonObject json;
    // For a named controller the input's Mck field carries the register's clock, and it goes out
    // as clock_hz.
    AddRegisterClock(json, controller, result.Input.Mck)
        .Double("baud", KilobitsJson(result.Input.BitRate))
        .Integer("dist", result.Input.Dist)
        .Boolean("ok", !result.Ranked.empty())
        .Double("target_sample_point", result.Request.SamplePointPermille / 1000.0)
        .Integer("node_delay_ns", result.Request.Bus.NodeDelayNs);
    JsonArray recommendations;
    for (const RegisterChoice& choice : result.Ranked) {
        // A fresh object for each choice, since AddRegister adds its keys to the one it is given
        // and a shared one would gather the keys of all choices.
        JsonObject timing;
        recommendations.Object(
            AddRegister(timing, controller, choice.Words, choice.Properties, choice.Checks));
    }
    json.Array("recommendations", recommendations);
    // There is no closest candidate in this result, so the reason depends on the empty ranking
    // itself.
    if (result.Ranked.empty())
        json.String("reason", result.Blocked);
    json.OptionalString("automatic", std::nullopt); // the window computes the AT91's register only
    Io.Out << json.Text() << '\n';
}

void JsonWriter::Write(const DecodeResult& result) {
    const BusConditions& bus = result.Judged.Properties.Bus;
    JsonObject json;
    // The interface key is left out, not null, when the result names no source.
    if (!result.Source.empty())
        json.String("interface", result.Source);
    // The controller is dereferenced in the other branch alone, so a result that is not an AT91's
    // must have one. The same test below chooses the form of the register.
    if (result.OfAt91())
        json.OptionalInteger("mck", bus.Mck);
    else
        AddRegisterClock(json, *result.Controller, result.ClockHz);
    // The rate may be unknown, and baud is then null. For ok, findings of severity error count;
    // warnings and notes leave it true.
    json.OptionalDouble("baud",
                        bus.BitRate ? std::optional<double>(KilobitsJson(*bus.BitRate)) : std::nullopt)
        .OptionalInteger("dist", bus.Dist)
        .Boolean("ok", result.Judged.Checks.Count(Severity::Error) == 0);
    if (result.OfAt91())
        AddTiming(json, result.Judged);
    else
        AddRegister(json, *result.Controller, result.Words, result.Judged.Properties, result.Judged.Checks);
    // Remarks are left out when there are none, unlike checks, which is written even when empty.
    if (!result.Remarks.empty()) {
        JsonArray remarks;
        for (const std::string& remark : result.Remarks)
            remarks.String(remark);
        json.Array("remarks", remarks);
    }
    Io.Out << json.Text() << '\n';
}

void JsonWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    const BusJudgement& judged = result.Judged;
    JsonArray nodes;
    // Nodes and judgements are paired by position, and the indexes held in pairs and findings
    // refer to the same order.
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        const NodeJudgement& n = judged.Nodes[i];
        JsonObject json;
        // A fixed node is called fixed whatever its judgement says; of the others, chosen marks
        // those whose configuration the judgement picked. The clock comes from the fixed or the
        // free description, and clock_hz is null for a node with neither.
        json.String("name", node.Name)
            .String("kind", node.Fixed ? "fixed"
                            : n.Chosen ? "chosen"
                                       : "given")
            .String("controller", ControllerName(node))
            .OptionalInteger("mck_hz", node.Mck)
            .OptionalInteger("clock_hz", node.Fixed  ? node.Fixed->ClockHz
                                         : node.Free ? std::optional(node.Free->ClockHz)
                                                     : std::nullopt)
            .OptionalInteger("osc_ppm", node.OscillatorPpm)
            .Integer("loop_delay_ns", node.LoopDelayNs);
        if (!n.Registers.empty()) {
            JsonObject registers;
            for (const RegisterValue& value : n.Registers)
                registers.Integer(value.Name, value.Value);
            json.Object("registers", registers);
        }
        // Without a configuration the segments, the tolerances and fits are all left out. With
        // one, its bit-rate error, its tolerances on the bus and its round trip are dereferenced
        // unchecked, so the judgement must have filled them in.
        if (n.Bit) {
            json.Object("segments", SegmentsJson(n.Bit->Bit));
            json.Integer("quanta", n.Bit->Quanta)
                .Double("sample_point", n.Bit->SamplePoint)
                .Double("bitrate_error", *n.Bit->BitRateError)
                .Double("tolerance", n.Bit->Tolerance.Value())
                .Double("tolerance_on_bus", n.Bit->ToleranceOnBus->Value())
                .Double("tolerance_on_bus_standard", n.Bit->StandardToleranceOnBus->Value())
                .Double("budget_left", n.BudgetLeft)
                .Double("round_trip_ns", *n.Bit->RoundTripNs)
                .OptionalDouble("prop_segment_ns", n.Bit->PropSegmentNs)
                .Boolean("fits", n.Fits);
            // WorstPair is an index into the judgement's pairs, not a pair itself. The key with
            // holds the name of that pair's transmitter.
            if (n.WorstPair) {
                const PairJudgement& pair = judged.Pairs[*n.WorstPair];
                json.Object("worst_pair", JsonObject()
                                              .String("with", bus.Nodes[pair.Transmitter].Name)
                                              .Double("mutual", pair.Mutual)
                                              .Double("allowed", pair.Allowed)
                                              .Double("margin", pair.Margin.Value()));
            }
        }
        // The timing gets an object of its own because AddTiming writes keys such as sample_point
        // and tolerance, which the node's object has already.
        if (n.Judged) {
            JsonObject timing;
            AddTiming(timing, *n.Judged);
            json.Object("timing", timing);
        }
        nodes.Object(json);
    }
    JsonArray findings;
    // A finding holds its node as an index; the name is written in its place, to match the name in
    // nodes.
    for (const BusFinding& finding : judged.Findings)
        findings.Object(JsonObject()
                            .String("id", finding.Id)
                            .String("severity", SeverityName(finding.Level))
                            .String("node", bus.Nodes[finding.Node].Name)
                            .String("message", finding.Sentence));
    JsonObject json;
    // Here ok follows the result's own verdict and is not counted from the findings. The weakest
    // list is tested before front is called, which is undefined on an empty vector; if several
    // nodes are listed, the first one's name is written.
    json.Boolean("ok", !result.Failed)
        .Integer("bitrate_bps", bus.BitRate)
        .Integer("length_m", bus.LengthM)
        .Double("bus_tolerance", judged.BusTolerance.Value())
        .OptionalString("weakest", judged.Weakest.empty() ? std::nullopt
                                                          : std::optional<std::string_view>(
                                                                bus.Nodes[judged.Weakest.front()].Name))
        .Integer("longest_bus_m", judged.LongestBusM)
        .OptionalInteger("works_up_to_m",
                         judged.WorksUpToM ? std::optional<std::int64_t>(*judged.WorksUpToM) : std::nullopt)
        .OptionalInteger("works_up_to_m_at_255_ns", LongestBusJson(judged.WorksUpToAtSlowestM));
    // TightestPair is an index into the pairs too, and the key is left out when there is none.
    if (judged.TightestPair) {
        const PairJudgement& pair = judged.Pairs[*judged.TightestPair];
        json.Object("tightest_pair", JsonObject()
                                         .String("transmitter", bus.Nodes[pair.Transmitter].Name)
                                         .String("receiver", bus.Nodes[pair.Receiver].Name)
                                         .Double("mutual", pair.Mutual)
                                         .Double("allowed", pair.Allowed));
    }
    json.Array("nodes", nodes).Array("findings", findings);
    Io.Out << json.Text() << '\n';
}

namespace {

// The sample knows its nodes as 0 and 1, and names turns these into text. The keys inside
// oscillator_ppm are the node names themselves, so they change with the pair; without names given,
// the two-node defaults are used.
JsonObject SampleJson(const SimulatedSample& s, const PairNames& names = TwoNodeNames) {
    return JsonObject()
        .String("frame", FrameId(s.Run.Frame))
        .Integer("bit", static_cast<std::int64_t>(s.Bit))
        .String("bit_name", BitName(s.Run.Frame, s.Bit))
        .String("transmitter", names[s.Run.Transmitter])
        .String("sampled_by", names[s.Node])
        .Object(
            "oscillator_ppm",
            JsonObject().Integer(names[0], s.Run.OscillatorPpm[0]).Integer(names[1], s.Run.OscillatorPpm[1]))
        .Boolean("dominant", s.Dominant)
        .Boolean("sent_dominant", s.Expected)
        .Double("clock_phase_ns", s.ClockPhaseNs)
        .Double("margin_ns", s.MarginNs)
        .Double("margin_quanta", s.MarginQuanta);
}

} // namespace

void JsonWriter::Write(const SimulateResult& result) {
    const SimulationResult& sim = result.Simulation;
    JsonObject json = InputJson(result.Input);
    // The key nothing_qualifies is null when the result holds no such text. The margin is null
    // when no worst sample is recorded, and the object smallest is then left out altogether.
    json.String("can_br", CanBrText(result.Judged.Word))
        .Boolean("chosen", result.Chosen)
        .OptionalString("nothing_qualifies", result.NothingQualifies)
        .OptionalInteger("osc_ppm", result.Judged.Properties.Bus.OscillatorPpm)
        .Boolean("ok", !result.Failed)
        .Integer("runs", static_cast<std::int64_t>(sim.Runs))
        .Integer("wrong_runs", static_cast<std::int64_t>(sim.WrongRuns))
        .Integer("samples", static_cast<std::int64_t>(sim.Samples))
        .Boolean("triple_sampling_modelled", false)
        .OptionalDouble("margin_ns", sim.Worst ? std::optional(sim.Worst->MarginNs) : std::nullopt);
    if (sim.Worst)
        json.Object("smallest", SampleJson(*sim.Worst));
    // The array is written even when it is empty, so a reader can count its entries without
    // looking for the key first.
    JsonArray wrong;
    for (const SimulatedSample& sample : sim.Wrong)
        wrong.Object(SampleJson(sample));
    json.Array("wrong", wrong);
    Io.Out << json.Text() << '\n';
}

void JsonWriter::Write(const SimulateBusResult& result) {
    const BusDescription& bus = *result.Bus;
    JsonArray pairs;
    for (const PairSimulation& pair : result.Pairs) {
        // The transmitter comes first, so index 0 in this pair's samples must mean the transmitter
        // and 1 the receiver. Swapping the two would put the wrong names on each sample and
        // oscillator offset.
        const std::array<std::string, 2> names = {bus.Nodes[pair.Transmitter].Name,
                                                  bus.Nodes[pair.Receiver].Name};
        const SimulationResult& sim = pair.Result;
        JsonObject json;
        json.String("transmitter", names[0])
            .String("receiver", names[1])
            .Integer("runs", static_cast<std::int64_t>(sim.Runs))
            .Integer("wrong_runs", static_cast<std::int64_t>(sim.WrongRuns))
            .Integer("samples", static_cast<std::int64_t>(sim.Samples))
            .OptionalDouble("margin_ns", sim.Worst ? std::optional(sim.Worst->MarginNs) : std::nullopt);
        if (sim.Worst)
            json.Object("smallest", SampleJson(*sim.Worst, names));
        JsonArray wrong;
        for (const SimulatedSample& sample : sim.Wrong)
            wrong.Object(SampleJson(sample, names));
        json.Array("wrong", wrong);
        pairs.Object(json);
    }
    JsonObject json;
    // The verdict is given once for the whole bus. A pair has no ok of its own; its wrong_runs and
    // wrong show how it did.
    json.Boolean("ok", !result.Failed)
        .Integer("bitrate_bps", bus.BitRate)
        .Integer("length_m", bus.LengthM)
        .Boolean("triple_sampling_modelled", false)
        .Array("pairs", pairs);
    Io.Out << json.Text() << '\n';
}
