// What each subcommand computes for one combination, handed whole to the writer of the chosen
// format. Every configuration in a result is judged: its word, its properties on its bus and its
// findings travel together.
#pragma once

#include "bus/busjudgement.h"
#include "calc/at91limits.h"
#include "calc/canbittiming.h"
#include "results/combination.h"
#include "search/recommend.h"
#include "search/registersearch.h"
#include "simulation/twonodes.h"
#include "timing/judgedtiming.h"
#include "timing/kernellimits.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// auto and manual: the window's answer.
struct CalculatedResult {
    Combination Input;
    std::optional<std::uint8_t> Quants; // manual's count; empty for the automatic choice
    CanBitTiming Timing;
    const char* Failure; // the window's failure text, shown instead of a report, or nullptr
    JudgedTiming Judged; // of Timing.CanBr, when there is no message
    // With a failure: what recommend finds instead, as the window's details say it.
    std::string Advice;
    bool Failed;
};

// table: the window's answer for every count.
struct TableRow {
    std::uint8_t Quants;
    CanBitTiming Timing;
    const char* BrokenLimit; // the limit the count breaks, nullptr when it is valid
    JudgedTiming Judged;     // when it is valid
};

struct TableResult {
    Combination Input;
    std::array<TableRow, At91Limits.MaxQuanta - At91Limits.MinQuanta + 1> Rows;
    std::optional<std::uint8_t> AutomaticQuants; // the automatic choice
    bool Failed;
};

// recommend: the best configurations of the whole register, against the automatic choice.
struct RecommendResult {
    Combination Input;
    RecommendRequest Request;
    std::span<const Candidate> Ranked;  // the best, in rank order; empty when nothing qualifies
    std::optional<Candidate> Closest;   // when nothing qualifies
    std::string Blocked;                // then the rule that blocks, as a sentence
    std::optional<Candidate> Automatic; // the window's answer, judged the same way
    bool Failed;
};

// recommend --controller: the best registers of a named controller for one combination, whose
// clock is the one that register's prescaler divides.
struct RegisterRecommendResult {
    Combination Input;
    RegisterRequest Request;
    std::vector<RegisterChoice> Ranked; // the best, in rank order; empty when nothing qualifies
    std::string Blocked;                // then why, as a sentence
    bool Failed;
};

// simulate: two nodes of one word run through the worst frames by their bit timing logic.
struct SimulateResult {
    Combination Input;
    JudgedTiming Judged; // the word on the bus, with its own findings
    bool Chosen;         // recommend's word, not given
    // Where recommend finds nothing that qualifies, why, in its words: the word run is its closest.
    std::optional<std::string> NothingQualifies;
    SimulationResult Simulation;
    bool Failed; // a sample took a wrong value
};

// simulate FILE: every transmitter and receiver of a bus, each pair run as two nodes are.
struct PairSimulation {
    std::size_t Transmitter, Receiver; // nodes of the bus
    SimulationResult Result;           // node 0 of its runs is the transmitter, node 1 the receiver
};

struct SimulateBusResult {
    const BusDescription* Bus;
    BusJudgement Judged;               // the free nodes chosen as network chooses them
    std::vector<PairSimulation> Pairs; // the least margin first
    std::size_t Shown;                 // of them, the text shows this many
    bool Failed;                       // a sample took a wrong value, or a node has no timing
};

// Told after each pair how many of how many pairs are run.
using PairsDone = std::function<void(std::size_t done, std::size_t pairs)>;

// Runs every pair of the bus's nodes that have a timing, the transmitter one that drives the bus.
SimulateBusResult SimulateBus(const BusDescription& bus, std::size_t shown, const PairsDone& progress = {});

// A simulated sample with its run again, step by step: what its picture draws.
struct SampleRun {
    SimulatedSample Sample;
    RunTrace Trace;
};

// The worst sample of the two nodes, or of one pair of the bus, and its run; empty where nothing
// was sampled.
std::optional<SampleRun> WorstSampleRun(const SimulateResult& result);
std::optional<SampleRun> WorstSampleRun(const SimulateBusResult& result, const PairSimulation& pair);

// decode: one word, at one clock or without one, or the timing a Linux interface runs with.
struct DecodeResult {
    JudgedTiming Judged; // of another controller's register, its bit and findings; Word its first word
    bool Failed;
    std::string Source{};               // the interface it was read from, if any
    std::vector<std::string> Remarks{}; // what was not checked, and why
    // The register decoded: the AT91's CAN_BR, or a Linux link's of another controller, as its
    // driver writes it, with the clock its prescaler divides.
    const ControllerDescriptor* Controller = &At91Descriptor;
    RegisterWords Words{};
    std::uint32_t ClockHz = 0;
    const KernelBitTimingLimits* Driver = nullptr; // a link's driver's own limits; none: the controller's

    bool OfAt91() const { return Controller == &At91Descriptor; }
};

// network: a whole bus, judged, with the timings chosen for its AT91 nodes.
struct NetworkResult {
    const BusDescription* Bus;
    BusJudgement Judged;
    bool Failed;
};

// The one line the window's log shows when there is no report: "No good result", or "Error: "
// and the limit.
std::string FailureLine(const CalculatedResult& result);

// With a failure, why it stands in the log and what recommend finds instead, in one sentence run.
std::string FailureReason(const CalculatedResult& result);

// Each computes one combination, judged on `checked` (the combination's bus at the stated delays
// and oscillator); `strict` fails a result for a warning or a note as well as for an error.

// auto without a count, manual with one: the window's answer.
CalculatedResult Calculate(const Combination& combination, std::optional<std::uint8_t> quants,
                           const BusConditions& checked, bool strict);

// The same from what CalcAuto (without a count) or CalcManual (with `quants`) left: `timing`, and
// `failure`, the window's failure text or nullptr. The window's handlers, which call those
// themselves, hand theirs here, to be judged as the tool and the page judge theirs.
CalculatedResult JudgeCalculation(const Combination& combination, std::optional<std::uint8_t> quants,
                                  const CanBitTiming& timing, const char* failure,
                                  const BusConditions& checked, bool strict);

// The window's answer for every count, the automatic choice marked; `strict` judges that choice.
TableResult Tabulate(const Combination& combination, const BusConditions& checked, bool strict);

// The best configurations for `request`, as many as `best` holds, which keeps them.
RegisterRecommendResult RecommendRegisterFor(const Combination& combination, const RegisterRequest& request,
                                             std::size_t count);

// Runs two nodes of `word`, or of recommend's word for the inputs where none is given.
SimulateResult Simulate(const Combination& combination, const BusConditions& bus,
                        std::optional<std::uint32_t> word);

RecommendResult RecommendFor(const Combination& combination, const RecommendRequest& request,
                             std::span<Candidate> best);

// One AT91 CAN_BR word judged: it fails with an error, and with `strict` with any finding short of a
// note.
DecodeResult DecodeWord(const JudgedTiming& judged, bool strict);

// The same for a register of another controller, its words as given, at the clock its prescaler
// divides: its findings, and where it has an error at a rate, what would keep every rule instead.
DecodeResult DecodeRegister(const ControllerDescriptor& controller, const RegisterWords& words,
                            std::uint32_t clockHz, const BusConditions& bus, bool strict);

// A bus judged whole, `bus` kept by the result: it fails when the bus does not work or a node has
// an error, and with `strict` a warning.
NetworkResult JudgeNetwork(const BusDescription& bus, bool strict);
