/*
 * Turns one combination, register or bus into the result its writer prints, with a verdict in
 * Failed. The window's answers come from CalcAuto and CalcManual and are then judged on the bus
 * given, while the other results come from the searches, the simulation and the bus judgement.
 * Some results only refer to the caller's data: a bus by pointer, the ranked candidates by span,
 * so that data must outlive them. The sample runs are made afterwards from a finished simulation
 * result.
 */
#include "results/results.h"

#include "results/failureadvice.h"
#include "search/registeradvice.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "timing/samplepointtarget.h"

#include <algorithm>
#include <limits>

// Failure must be set: a std::string cannot be built from nullptr. Only a manual count gets the
// error line's wording; the automatic choice's text is shown as it stands.
std::string FailureLine(const CalculatedResult& result) {
    return result.Quants ? ManualErrorLine(result.Failure) : std::string(result.Failure);
}

std::string FailureReason(const CalculatedResult& result) {
    return FailureExplanation(result.Failure, result.Quants) + " " + result.Advice;
}

namespace {

// The window's answer, where the rate is one it computes: a whole number of kbit/s.
std::optional<Candidate> AutomaticChoice(const Combination& combination, const RecommendRequest& request) {
    // WindowInput would cut 83333 bit/s to 83 kbit/s, and the answer would belong to another rate.
    if (combination.BitRate % BitsPerKilobit != 0)
        return std::nullopt;
    const CanBitInput input = WindowInput(combination);
    CanBitTiming timing{};
    if (!CalcAuto(&input, &timing))
        return std::nullopt;
    // Evaluated under the same request as the ranked candidates, so the two can be compared.
    return Evaluate(timing.CanBr, request);
}

// Matches exactly the level asked, on the judged nodes and then on the bus as a whole. A search
// for warnings does not see errors, so a caller that wants both asks twice.
bool AnyNodeFinding(const BusJudgement& judged, Severity level) {
    for (const NodeJudgement& node : judged.Nodes)
        if (node.Judged && node.Judged->Checks.Count(level) > 0)
            return true;
    for (const BusFinding& finding : judged.Findings)
        if (finding.Level == level)
            return true;
    return false;
}

} // namespace

CalculatedResult Calculate(const Combination& combination, std::optional<std::uint8_t> quants,
                           const BusConditions& checked, bool strict) {
    const CanBitInput input = WindowInput(combination);
    CanBitTiming timing{};
    const char* failure = nullptr;
    // The two calls report differently: CalcManual returns the broken limit's text or nullptr,
    // CalcAuto a bool that is turned into a text here.
    if (quants)
        failure = CalcManual(&input, &timing, *quants);
    else if (!CalcAuto(&input, &timing))
        failure = NoGoodResultText.data(); // a view of a literal: it ends in a NUL
    return JudgeCalculation(combination, quants, timing, failure, checked, strict);
}

CalculatedResult JudgeCalculation(const Combination& combination, std::optional<std::uint8_t> quants,
                                  const CanBitTiming& timing, const char* failure,
                                  const BusConditions& checked, bool strict) {
    // Judged starts empty and is filled only on success; a failure fills Advice instead.
    CalculatedResult result{combination, quants, timing, failure, {}, "", false};
    if (failure == nullptr)
        result.Judged = Judge(timing.CanBr, checked);
    else
        result.Advice = FailureAdvice(checked, quants);
    // The failure test comes first, so the findings of an empty Judged are never consulted.
    result.Failed = failure != nullptr || (strict && !Usable(result.Judged.Checks));
    return result;
}

TableResult Tabulate(const Combination& combination, const BusConditions& checked, bool strict) {
    const CanBitInput input = WindowInput(combination);
    TableResult table{};
    table.Input = combination;
    // Rows are indexed from the smallest count: with counts from 8 to 25, count 16 lands in row 8.
    // A broken limit leaves the row's Judged empty, as the table was zeroed.
    for (std::uint8_t quants = At91Limits.MinQuanta; quants <= At91Limits.MaxQuanta; ++quants) {
        TableRow& row = table.Rows[quants - At91Limits.MinQuanta];
        row.Quants = quants;
        row.BrokenLimit = CalcManual(&input, &row.Timing, quants);
        if (row.BrokenLimit == nullptr)
            row.Judged = Judge(row.Timing.CanBr, checked);
    }
    // The automatic choice is computed apart from the rows and only its count is kept, which marks
    // the row that strict judges. In the verdict the test for an empty count must stay before the
    // dereference.
    CanBitTiming chosen{};
    if (CalcAuto(&input, &chosen))
        table.AutomaticQuants = chosen.Quants;
    // Strictness judges the automatic choice: nearly every table has some row with an error.
    table.Failed =
        !table.AutomaticQuants ||
        (strict && !Usable(table.Rows[*table.AutomaticQuants - At91Limits.MinQuanta].Judged.Checks));
    return table;
}

RecommendResult RecommendFor(const Combination& combination, const RecommendRequest& request,
                             std::span<Candidate> best) {
    // Recommend fills the front of the caller's array and returns how many it wrote, so Ranked
    // spans just that part. With room for 5 and 2 found, the other 3 elements are not exposed.
    const std::size_t found = Recommend(request, best);
    RecommendResult result{combination,  request, std::span<const Candidate>(best.data(), found),
                           std::nullopt, "",      AutomaticChoice(combination, request),
                           found == 0};
    // The closest candidate is looked for only when nothing qualifies, and it must be set before
    // the sentence on what blocks, which is built from it.
    if (found == 0) {
        result.Closest = ClosestCandidate(request);
        result.Blocked = WhyNothingQualifies(request, *result.Closest);
    }
    return result;
}

RegisterRecommendResult RecommendRegisterFor(const Combination& combination, const RegisterRequest& request,
                                             std::size_t count) {
    // Unlike RecommendFor, the result owns its ranking. The clock named in the message is the
    // request's, the one the register's prescaler divides.
    RegisterRecommendResult result{combination, request, RecommendRegister(request, count), "", false};
    result.Failed = result.Ranked.empty();
    if (result.Failed)
        result.Blocked = "No split of the " + std::string(request.Controller->Title) + "'s register at " +
                         std::to_string(request.ClockHz) + " Hz keeps every rule at " +
                         KilobitsText(combination.BitRate) + " kbit/s on " +
                         std::to_string(combination.Dist) + " m.";
    return result;
}

SimulateResult Simulate(const Combination& combination, const BusConditions& bus,
                        std::optional<std::uint32_t> word) {
    // Recorded now, because word is overwritten below and would then look given.
    const bool chosen = !word;
    std::optional<std::string> nothingQualifies;
    if (chosen) {
        const RecommendRequest request{bus, SamplePointTargetPermille(combination.BitRate)};
        // Room for one is enough: only the best is run, so the count returned is 1 or 0.
        Candidate best[1];
        if (Recommend(request, best) == 1) {
            word = best[0].Judged.Word;
        } else {
            // The closest word is still simulated. That nothing qualified is told beside the
            // outcome and does not by itself make the result fail.
            const Candidate closest = ClosestCandidate(request);
            word = closest.Judged.Word;
            nothingQualifies = WhatBlocks(request, closest);
        }
    }
    // Every path above has set word, so the dereference holds.
    const JudgedTiming judged = Judge(*word, bus);
    const SimulationResult simulation = SimulateTwoNodes(judged.Properties.Bit, bus);
    return {combination, judged, chosen, nothingQualifies, simulation, !simulation.Wrong.empty()};
}

std::optional<SampleRun> WorstSampleRun(const SimulateResult& result) {
    const std::optional<SimulatedSample>& worst = result.Simulation.Worst;
    if (!worst)
        return std::nullopt;
    // The simulation keeps only which run was worst; that run is repeated here with its steps
    // recorded.
    return SampleRun{*worst,
                     TraceTwoNodes(result.Judged.Properties.Bit, result.Judged.Properties.Bus, worst->Run)};
}

namespace {

// Node i of the bus as the logic runs it, with the timing network judges it by.
SimulatedNode SimulatedNodeOf(const BusDescription& bus, const BusJudgement& judged, std::size_t i) {
    // Needs a node that has a timing, since Bit is dereferenced. SimulateBus pairs only such
    // nodes.
    return {judged.Nodes[i].Bit->Bit, bus.Nodes[i].LoopDelayNs, bus.Nodes[i].OscillatorPpm,
            Drives(bus.Nodes[i])};
}

SimulatedBus SimulatedLineOf(const BusDescription& bus) {
    return {bus.BitRate, bus.LengthM, bus.CableDelayTenthsNsPerM};
}

} // namespace

std::optional<SampleRun> WorstSampleRun(const SimulateBusResult& result, const PairSimulation& pair) {
    const std::optional<SimulatedSample>& worst = pair.Result.Worst;
    if (!worst)
        return std::nullopt;
    const BusDescription& bus = *result.Bus;
    // Transmitter first, receiver second, as SimulateBus passed them; the run number refers to
    // that order.
    return SampleRun{*worst, TracePair({SimulatedNodeOf(bus, result.Judged, pair.Transmitter),
                                        SimulatedNodeOf(bus, result.Judged, pair.Receiver)},
                                       SimulatedLineOf(bus), worst->Run)};
}

SimulateBusResult SimulateBus(const BusDescription& bus, std::size_t shown, const PairsDone& progress) {
    // Judging comes first because it chooses the timings of the free nodes, which the pairs below
    // are run with.
    SimulateBusResult result{&bus, JudgeBus(bus), {}, shown, false};
    const SimulatedBus line = SimulatedLineOf(bus);
    const auto nodeOf = [&](std::size_t i) { return SimulatedNodeOf(bus, result.Judged, i); };
    // Pairs are ordered: two nodes that both drive the bus give two pairs, one each way, and three
    // give six. A node that does not drive appears only as a receiver.
    for (std::size_t t = 0; t < bus.Nodes.size(); ++t)
        for (std::size_t r = 0; r < bus.Nodes.size(); ++r)
            if (t != r && result.Judged.Nodes[t].Bit && result.Judged.Nodes[r].Bit && Drives(bus.Nodes[t]))
                result.Pairs.push_back({t, r, {}});
    // Every pair is listed before the first is run, so progress can give the total from its first
    // call. An empty callback is skipped.
    for (std::size_t i = 0; i < result.Pairs.size(); ++i) {
        PairSimulation& pair = result.Pairs[i];
        pair.Result = SimulatePair({nodeOf(pair.Transmitter), nodeOf(pair.Receiver)}, line, 0);
        if (progress)
            progress(i + 1, result.Pairs.size());
    }
    // Pairs with a sample come before those without, the worst first. Two pairs without samples
    // compare equal, as a sort needs, and the stable sort leaves equals in node order.
    std::stable_sort(
        result.Pairs.begin(), result.Pairs.end(), [](const PairSimulation& a, const PairSimulation& b) {
            return a.Result.Worst && (!b.Result.Worst || Worse(*a.Result.Worst, *b.Result.Worst));
        });
    result.Failed = std::any_of(result.Pairs.begin(), result.Pairs.end(),
                                [](const PairSimulation& p) { return !p.Result.Wrong.empty(); });
    // A node on the bus without a timing is in no pair, so the check of the samples above cannot
    // notice it and it has to fail the result here.
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        result.Failed = result.Failed || (OnTheBus(bus.Nodes[i]) && !result.Judged.Nodes[i].Bit);
    return result;
}

NetworkResult JudgeNetwork(const BusDescription& bus, bool strict) {
    // The verdict is taken before the judgement is moved into the result, since it reads the nodes
    // and findings. Warnings count only with strict.
    BusJudgement judged = JudgeBus(bus);
    const bool failed = !judged.Works || AnyNodeFinding(judged, Severity::Error) ||
                        (strict && AnyNodeFinding(judged, Severity::Warning));
    return {&bus, std::move(judged), failed}; // moved: a large bus's pairs are most of its memory
}

namespace {

// A decoded register fails with an error, and with `strict` with any finding short of a note;
// with an error, at a clock and a rate, it names the register to paste in its place.
DecodeResult Decoded(const JudgedTiming& judged, const ControllerDescriptor& controller,
                     const RegisterWords& words, std::optional<std::uint32_t> clockHz, bool strict) {
    // An absent clock is stored as 0. Driver and Source keep their defaults here.
    DecodeResult result{judged,
                        judged.Checks.Count(Severity::Error) > 0 || (strict && !Usable(judged.Checks)),
                        {},
                        {},
                        &controller,
                        words,
                        clockHz.value_or(0)};
    const BusConditions& bus = judged.Properties.Bus;
    // The advice needs both a clock to divide and a rate to aim at; both are dereferenced below,
    // so a register decoded without either gets no remark.
    if (judged.Checks.Count(Severity::Error) > 0 && clockHz && bus.BitRate) {
        std::string advice = RegisterThatWouldWork(
            {&controller, *clockHz, bus, SamplePointTargetPermille(*bus.BitRate)}, words, "for these inputs");
        advice.front() = 'A'; // "At its ..."
        result.Remarks.push_back(FindingLine(Severity::Note, "would-work", {}, advice));
    }
    return result;
}

} // namespace

DecodeResult DecodeRegister(const ControllerDescriptor& controller, const RegisterWords& words,
                            std::uint32_t clockHz, const BusConditions& bus, bool strict) {
    const BitTimingProperties bit = DescribeRegister(controller, words, clockHz, bus);
    // Word carries only the first word; the whole register travels in words.
    return Decoded({words[0], bit, CheckTiming(bit)}, controller, words, clockHz, strict);
}

DecodeResult DecodeWord(const JudgedTiming& judged, bool strict) {
    // CAN_BR is a single word, so the second is filled with 0. The clock is the bus's own and may
    // be absent, in which case no replacement is suggested.
    return Decoded(judged, At91Descriptor, {judged.Word, 0}, judged.Properties.Bus.Mck, strict);
}
