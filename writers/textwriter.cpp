#include "writers/textwriter.h"

#include "diagram/bitdiagram.h"
#include "diagram/textdiagram.h"
#include "text/fixedtext.h"
#include "text/identifiertext.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingphrases.h"
#include "timing/comparison.h"
#include "writers/remark.h"
#include "writers/simulationtext.h"
#include "writers/texttable.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string Count(unsigned count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// A field and the count it stands for: "2 (3 quanta)".
std::string Quanta(unsigned field) { return std::to_string(field) + " (" + QuantaText(field + 1) + ")"; }

// What the bit-rate error leaves of the tolerance for the oscillator, on the bus where that is
// known, and what the node's own oscillator is said to take of it.
std::string BudgetText(const BitTimingProperties& t) {
    const std::int64_t ppm = t.OscillatorBudgetOnBusPpm.value_or(*t.OscillatorBudgetPpm);
    std::string text =
        ppm < 0 ? "none: the bit-rate error alone is beyond the tolerance" : OscillatorLeftText(ppm);
    if (t.Bus.OscillatorPpm)
        text += "; the oscillator is stated at " + std::to_string(*t.Bus.OscillatorPpm) + " ppm";
    return text;
}

// The quanta, sample point and tolerance; with a clock also the quantum, bit rate and propagation
// segment; with a nominal rate the rate error; with a length the round trip. Then the bit drawn,
// and one line a finding: "error: brp: BRP is 0; ...". What follows a register's own lines.
void WriteBitFacts(const BitTimingProperties& t, const Findings& checks, std::ostream& out) {
    const BusConditions& bus = t.Bus;
    out << "Quanta per bit: " << t.Quanta << '\n';
    if (t.QuantumNs)
        out << "Time quantum: " << FixedText(*t.QuantumNs, 2) << " ns\n"
            << "Bit rate: " << FixedText(*t.BitRate, 1) << " bit/s\n";
    if (t.BitRateError)
        out << "Bit-rate error: " << PercentText(*t.BitRateError, 2) << " against " << *bus.BitRate
            << " bit/s\n";
    out << "Sample point: " << PercentText(t.SamplePoint, 1) << '\n'
        << "Oscillator tolerance: " << TolerancesText(t) << StandardTolerancesText(t) << '\n';
    if (t.OscillatorBudgetPpm)
        out << "Oscillator budget: " << BudgetText(t) << '\n';
    if (t.PropSegmentNs) {
        out << "Propagation segment: " << NanosecondsText(*t.PropSegmentNs) << ", ";
        if (*t.MaxDistM >= 0)
            out << "covers " << *t.MaxDistM << " m of cable at these delays";
        else
            out << "not enough for the nodes' own 2 x " << bus.NodeDelayNs << " ns";
        out << " (" << DelaysText(bus.NodeDelayNs, bus.CableDelayTenthsNsPerM) << ")";
        // Where phase segment 1 takes the rest of the round trip, how far the bus may go.
        if (t.RoundTripQuanta && t.PropQuanta < *t.RoundTripQuanta)
            if (const std::optional<std::uint16_t> longest = LongestBusM(t))
                out << "; " << WorksUpToText(t, longest, " (--osc-ppm states yours)");
        out << '\n';
    }
    if (t.RoundTripNs)
        out << "Round trip: " << NanosecondsText(*t.RoundTripNs) << " on " << *bus.Dist << " m\n";
    out << TextDiagram(DiagramOf(t));
    for (const Rule rule : checks)
        out << FindingLine(rule, t) << '\n';
}

// The AT91 word and its fields, then the bit's facts.
void WriteDescribed(const JudgedTiming& judged, std::ostream& out) {
    const BitTimingProperties& t = judged.Properties;
    const CanBrFields& f = t.Fields;
    out << "CAN_BR: " << CanBrText(judged.Word) << '\n'
        << "BRP: " << unsigned{f.Brp} << " ("
        << Count(t.Bit.CyclesPerQuantum, "main-clock cycle", "main-clock cycles") << " per quantum)\n"
        << "PROPAG: " << Quanta(f.Prop) << '\n'
        << "PHASE1: " << Quanta(f.Phase1) << '\n'
        << "PHASE2: " << Quanta(f.Phase2) << '\n'
        << "SJW: " << Quanta(f.Sjw) << '\n'
        << "SMP: " << (f.Smp ? "1 (sampled three times)" : "0 (sampled once)") << '\n';
    WriteBitFacts(t, judged.Checks, out);
}

// A named controller's register words ("BTR0: 0x40"), each timing field with what it counts as
// the findings name it ("BTR1 TSEG1: 12 (13 quanta)"), then the bit's facts.
void WriteRegister(const ControllerDescriptor& controller, const RegisterWords& words,
                   const BitTimingProperties& bit, const Findings& checks, std::ostream& out) {
    for (std::size_t w = 0; w < controller.WordCount; ++w)
        out << IdentifierText(controller.Words[w].Name) << ": "
            << HexText(words[w], controller.Words[w].HexDigits) << '\n';
    const auto field = [&](const TimingField& f, const std::string& counts) {
        out << FieldName(controller, f) << ": " << f.Bits.Get(words[f.Word]) << " (" << counts << ")\n";
    };
    const auto quanta = [&](const TimingField& f) { field(f, QuantaText(f.CountOf(words))); };
    field(controller.Prescaler,
          Count(controller.Prescaler.CountOf(words), "clock cycle", "clock cycles") + " per quantum");
    for (const std::optional<TimingField>& f : {controller.Prop, controller.Phase1, controller.Tseg1})
        if (f)
            quanta(*f);
    quanta(controller.Tseg2);
    quanta(controller.Sjw);
    WriteBitFacts(bit, checks, out);
}

// How a recommendation differs from the window's answer, in what the ranking weighs, and what the
// window's answer breaks.
std::string Comparison(const Candidate& chosen, const RecommendResult& result) {
    const std::optional<Candidate>& automatic = result.Automatic;
    if (!automatic)
        return result.Input.BitRate % BitsPerKilobit == 0
                   ? "The automatic mode finds no configuration here."
                   : "The automatic mode computes in whole kbit/s only; it has no answer for " +
                         KilobitsText(result.Input.BitRate) + " kbit/s.";
    if (chosen.Judged.Word == automatic->Judged.Word)
        return "The automatic mode chooses the same word.";
    return ComparisonText("the automatic choice", chosen.Judged, automatic->Judged);
}

// A valid row's worst finding, "ok" without one; a count the split cannot place, its limit.
std::string Status(const TableRow& row) {
    if (row.BrokenLimit != nullptr)
        return row.BrokenLimit;
    const std::optional<Severity> worst = Worst(row.Judged.Checks);
    return worst ? std::string(SeverityName(*worst)) : "ok";
}

// The ids of the findings; without `notes`, a note only where there is no error or warning.
std::string CheckIds(const Findings& findings, bool notes) {
    const bool onlyNotes = findings.Count(Severity::Error) + findings.Count(Severity::Warning) == 0;
    std::string ids;
    for (const Rule rule : findings)
        if (notes || onlyNotes || InfoOf(rule).Level != Severity::Note)
            ids += (ids.empty() ? "" : ",") + std::string(InfoOf(rule).Id);
    return ids;
}

// One column of the table: its heading, whether only --wide shows it, and its cell of a valid row.
struct TableColumn {
    const char* Heading;
    bool WideOnly;
    std::string (*Cell)(const TableRow& row, const TableResult& table);
};

// The columns an engineer compares first stay within 80 columns; --wide adds the fields, the
// quantum, the bit rate and the tolerance.
const TableColumn Columns[] = {
    {"Quants", false, [](const TableRow& row, const TableResult&) { return std::to_string(row.Quants); }},
    // The window's choice, whatever it breaks: a mark, not a judgement.
    {"Auto", false,
     [](const TableRow& row, const TableResult& table) {
         return std::string(table.AutomaticQuants == row.Quants ? "auto" : "");
     }},
    {"Brp", true, [](const TableRow& row, const TableResult&) { return std::to_string(row.Timing.Brp); }},
    {"Prop", true, [](const TableRow& row, const TableResult&) { return std::to_string(row.Timing.Prop); }},
    {"Phase1", true,
     [](const TableRow& row, const TableResult&) { return std::to_string(row.Timing.Phase1); }},
    {"Phase2", true,
     [](const TableRow& row, const TableResult&) { return std::to_string(row.Timing.Phase2); }},
    {"Sjw", true, [](const TableRow& row, const TableResult&) { return std::to_string(row.Timing.Sjw); }},
    {"CAN_BR", false, [](const TableRow& row, const TableResult&) { return CanBrText(row.Timing.CanBr); }},
    // The window calls it "Error": the error of the time quantum.
    {"Tq err %", false,
     [](const TableRow& row, const TableResult&) { return ErrorPercentText(row.Timing.Error, U'.'); }},
    {"Rate err %", false,
     [](const TableRow& row, const TableResult&) {
         return FixedText(*row.Judged.Properties.BitRateError * 100, 2);
     }},
    {"SP %", false, // the sample point
     [](const TableRow& row, const TableResult&) {
         return FixedText(row.Judged.Properties.SamplePoint * 100, 1);
     }},
    {"tq ns", true,
     [](const TableRow& row, const TableResult&) { return FixedText(*row.Judged.Properties.QuantumNs, 2); }},
    {"Bit rate", true,
     [](const TableRow& row, const TableResult&) { return FixedText(*row.Judged.Properties.BitRate, 1); }},
    {"Tol %", true,
     [](const TableRow& row, const TableResult&) {
         return FixedText(row.Judged.Properties.Tolerance.Value() * 100, 2);
     }},
    {"Status", false, [](const TableRow& row, const TableResult&) { return Status(row); }},
    {"Checks", false,
     [](const TableRow& row, const TableResult&) { return CheckIds(row.Judged.Checks, true); }},
};

// Within 80 columns the errors and warnings of a row come first: its notes only where it has neither.
const TableColumn NarrowChecks{"Checks", false, [](const TableRow& row, const TableResult&) {
                                   return CheckIds(row.Judged.Checks, false);
                               }};

std::string TableText(const TableResult& table, bool wide) {
    std::vector<std::vector<std::string>> cells(1);
    for (const TableColumn& column : Columns)
        if (wide || !column.WideOnly)
            cells[0].emplace_back(column.Heading);
    for (const TableRow& row : table.Rows) {
        std::vector<std::string>& line = cells.emplace_back();
        for (const TableColumn& column : Columns) {
            if (!wide && column.WideOnly)
                continue;
            // A count the window's split cannot place has its number and its limit, nothing else.
            const std::string_view heading = column.Heading;
            const bool shown =
                row.BrokenLimit == nullptr || heading == "Quants" || heading == "Auto" || heading == "Status";
            const TableColumn& cell = !wide && &column == &std::end(Columns)[-1] ? NarrowChecks : column;
            line.push_back(shown ? cell.Cell(row, table) : "");
        }
    }
    const std::string text = AlignedTable(cells);
    if (wide)
        return text;
    // The checks are last: where they run past the terminal, they end in "..." (--wide has them all).
    constexpr std::size_t Width = 80;
    std::string fitted;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line(text.data() + at, end - at);
        fitted += line.size() <= Width ? std::string(line) : std::string(line.substr(0, Width - 3)) + "...";
        fitted += '\n';
        at = end + 1;
    }
    return fitted;
}

// Every valid count's bit, drawn, headed by its count.
std::string TableDiagrams(const TableResult& table) {
    std::string text;
    for (const TableRow& row : table.Rows)
        if (row.BrokenLimit == nullptr)
            text += "\nQuants " + std::to_string(row.Quants) + ":\n" +
                    TextDiagram(DiagramOf(row.Judged.Properties));
    return text;
}

} // namespace

TextWriter::TextWriter(const WriterSettings& settings, Streams streams) : Settings(settings), Io(streams) {}

void TextWriter::Heading(const std::string& name, bool first) {
    if (Settings.Several)
        Io.Out << (first ? "# " : "\n# ") << name << '\n';
}

// Exactly what the window's log shows for the same input and action; the findings go to stderr.
void TextWriter::Write(const CalculatedResult& result) {
    const std::string where = Settings.Several ? CombinationName(result.Input) + ": " : "";
    if (result.Failure != nullptr) {
        Io.Out << FailureLine(result) << '\n';
        Io.Err << Remark(where + FindingLine(Severity::Note, {}, {}, FailureReason(result))) << '\n';
        return;
    }
    for (const std::string& line : ReportLines(result.Timing, U'.'))
        Io.Out << line << '\n';
    for (const Rule rule : result.Judged.Checks)
        Io.Err << Remark(where + FindingLine(rule, result.Judged.Properties)) << '\n';
}

void TextWriter::Write(const TableResult& result) {
    Io.Out << TableText(result, Settings.TableWide);
    if (Settings.TableDiagrams)
        Io.Out << TableDiagrams(result);
}

void TextWriter::Write(const RegisterRecommendResult& result) {
    if (result.Ranked.empty()) {
        Io.Out << SentenceStart(NothingQualifiesText) << ". " << result.Blocked << '\n';
        return;
    }
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        if (result.Ranked.size() > 1)
            Io.Out << (i > 0 ? "\n" : "") << "Rank " << i + 1 << ":\n";
        WriteRegister(*result.Request.Controller, result.Ranked[i].Words, result.Ranked[i].Properties,
                      result.Ranked[i].Checks, Io.Out); // notes only
    }
}

void TextWriter::Write(const RecommendResult& result) {
    if (result.Closest) {
        Io.Out << SentenceStart(NothingQualifiesText) << ". " << result.Blocked << " The closest:\n";
        WriteDescribed(result.Closest->Judged, Io.Out);
        return;
    }
    for (std::size_t i = 0; i < result.Ranked.size(); ++i) {
        if (result.Ranked.size() > 1)
            Io.Out << (i > 0 ? "\n" : "") << "Rank " << i + 1 << ":\n";
        WriteDescribed(result.Ranked[i].Judged, Io.Out); // notes only
        Io.Out << Comparison(result.Ranked[i], result) << '\n';
    }
}

namespace {

// A node's register as the table shows it: the AT91 word, "0x00/0x1C" for an SJA1000's BTR0 and
// BTR1, "-" for a node given in quanta.
std::string RegisterText(const NodeJudgement& n) {
    if (n.Judged)
        return CanBrText(n.Judged->Word);
    if (n.Registers.empty())
        return "-";
    std::string text;
    for (const RegisterValue& value : n.Registers)
        text += (text.empty() ? "" : "/") + HexText(value.Value, value.HexDigits);
    return text;
}

} // namespace

void TextWriter::Write(const NetworkResult& result) {
    const BusDescription& bus = *result.Bus;
    const BusJudgement& judged = result.Judged;
    // Names are cut to keep the table within a terminal's width; the findings name them whole.
    constexpr std::size_t NameColumns = 12;
    std::vector<std::vector<std::string>> cells = {
        {"Node", "Kind", "Register", "Quanta", "SP %", "Err %", "Tol %", "Left %", ""}};
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        const BusNode& node = bus.Nodes[i];
        const NodeJudgement& n = judged.Nodes[i];
        const std::string name = CutText(node.Name, NameColumns);
        if (!OnTheBus(node)) {
            cells.push_back(
                {name, std::string(ControllerName(node)), RegisterText(n), "", "", "", "", "", "not judged"});
            continue;
        }
        if (!n.Bit) {
            cells.push_back({name, std::string(ControllerName(node)), "none", "", "", "", "", "", ""});
            continue;
        }
        const double left = n.WorstPair ? judged.Pairs[*n.WorstPair].Margin.Value() : n.BudgetLeft;
        cells.push_back({name, std::string(ControllerName(node)), RegisterText(n),
                         std::to_string(n.Bit->Quanta), FixedText(n.Bit->SamplePoint * 100, 1),
                         FixedText(*n.Bit->BitRateError * 100, 2),
                         FixedText(n.Bit->ToleranceOnBus->Value() * 100, 2), FixedText(left * 100, 2),
                         n.Chosen ? "chosen" : ""});
    }
    const std::vector<std::string> lines = AlignedLines(cells);
    Io.Out << lines[0] << '\n';
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i) {
        Io.Out << lines[i + 1] << '\n';
        if (const std::optional<std::size_t> worst = judged.Nodes[i].WorstPair) {
            const PairJudgement& pair = judged.Pairs[*worst];
            Io.Out << "  worst pair: from " << CutText(bus.Nodes[pair.Transmitter].Name, NameColumns) << ", "
                   << PercentText(pair.Mutual, 2) << " mutual deviation, " << PercentText(pair.Allowed, 3)
                   << " allowed\n";
        }
    }
    // A few names say which nodes; the JSON has each node's tolerance.
    constexpr std::size_t NamesShown = 3;
    std::string weakest;
    for (std::size_t k = 0; k < std::min(judged.Weakest.size(), NamesShown); ++k)
        weakest += (k == 0 ? "" : ", ") + bus.Nodes[judged.Weakest[k]].Name;
    if (judged.Weakest.size() > NamesShown)
        weakest += " and " + std::to_string(judged.Weakest.size() - NamesShown) + " more";
    // Without a node that has a timing, the bus has no tolerance to name.
    const std::string tolerance = judged.Weakest.empty()
                                      ? "no node has a timing"
                                      : "smallest tolerance on the bus " +
                                            ToleranceText(judged.BusTolerance.Value()) + " (" + weakest + ")";
    Io.Out << WrappedText("Bus: " + KilobitsText(bus.BitRate) + " kbit/s, " + std::to_string(bus.LengthM) +
                              " m of " + FixedText(bus.CableDelayTenthsNsPerM / 10.0, 1) + " ns/m cable; " +
                              tolerance + ".",
                          0);
    if (const std::optional<std::string> chosen = ChoiceSentence(bus, judged))
        Io.Out << WrappedText(*chosen, 0);
    for (const std::string& finding : FindingLines(bus, judged))
        Io.Out << WrappedText(finding);
    Io.Out << WrappedText(BusVerdict(bus, judged), 0);
}

void TextWriter::Write(const DecodeResult& result) {
    if (result.OfAt91())
        WriteDescribed(result.Judged, Io.Out);
    else
        WriteRegister(*result.Controller, result.Words, result.Judged.Properties, result.Judged.Checks,
                      Io.Out);
    // As the details window says it: a word read back with nothing against it says so.
    if (result.Judged.Checks.Empty())
        Io.Out << NoFindingsText << '\n';
    for (const std::string& remark : result.Remarks)
        Io.Out << remark << '\n';
}

void TextWriter::Write(const SimulateResult& result) {
    const BusConditions& bus = result.Judged.Properties.Bus;
    const SimulationResult& sim = result.Simulation;
    const std::string oscillators = bus.OscillatorPpm ? "their oscillators anywhere within +/- " +
                                                            std::to_string(*bus.OscillatorPpm) + " ppm"
                                                      : "their clocks exact (--osc-ppm states yours)";
    Io.Out << WrappedText(
        "Simulated: CAN_BR " + CanBrText(result.Judged.Word) +
            (result.NothingQualifies ? " (recommend's closest)"
             : result.Chosen         ? " (recommend's)"
                                     : "") +
            " at " + CombinationSetting(result.Input) + ", " + std::to_string(bus.NodeDelayNs) +
            " ns loop delay per node: two such nodes, "
            "each the transmitter in turn, " +
            oscillators + ", at any phase of the clocks; " + RunsText(sim.Runs, sim.Samples) + ".",
        0);
    if (result.NothingQualifies)
        Io.Out << WrappedText("note: recommend finds nothing that qualifies, so its closest runs: " +
                              *result.NothingQualifies);
    if (result.Judged.Properties.Bit.ThreeSamples)
        Io.Out << WrappedText(
            "note: the word sets SMP; triple sampling is not modelled, each node samples once.");
    if (sim.Worst)
        Io.Out << WrappedText(HeadlineText(*sim.Worst, TwoNodeNames), 0);
    if (sim.WrongRuns > 0)
        Io.Out << WrappedText(WrongRunsText(sim.WrongRuns, sim.Runs), 0);
    for (const SimulatedSample& wrong : sim.Wrong)
        Io.Out << WrappedText(WrongText(wrong, TwoNodeNames));
    if (sim.Wrong.empty())
        Io.Out << "Every sample takes the value sent.\n";
}

void TextWriter::Write(const SimulateBusResult& result) {
    const BusDescription& bus = *result.Bus;
    std::size_t runs = 0, samples = 0, wrongRuns = 0;
    for (const PairSimulation& pair : result.Pairs)
        runs += pair.Result.Runs, samples += pair.Result.Samples, wrongRuns += pair.Result.WrongRuns;
    Io.Out << WrappedText(
        "Simulated: the bus of " + CountText(bus.Nodes.size(), "node", "nodes") + " at " +
            KilobitsText(bus.BitRate) + " kbit/s, " + std::to_string(bus.LengthM) +
            " m, with the timings network judges: every transmitter with every receiver, each "
            "oscillator anywhere within its stated deviation (exact where none is stated), at any "
            "phase of the clocks; " +
            CountText(result.Pairs.size(), "pair", "pairs") + ", " + RunsText(runs, samples) + ".",
        0);
    const std::size_t shown = std::min(result.Shown, result.Pairs.size());
    if (shown > 0)
        Io.Out << "Smallest margins, the worst first (" << shown << " of " << result.Pairs.size()
               << " pairs):\n";
    for (std::size_t i = 0; i < shown; ++i) {
        const PairSimulation& pair = result.Pairs[i];
        const PairNames names = {bus.Nodes[pair.Transmitter].Name, bus.Nodes[pair.Receiver].Name};
        if (const std::optional<SimulatedSample>& worst = pair.Result.Worst)
            Io.Out << WrappedText(names[1] + " from " + names[0] + ": " + MarginText(*worst) + " at " +
                                  WhereText(*worst, names) + ".");
    }
    if (wrongRuns > 0)
        Io.Out << WrappedText(WrongRunsText(wrongRuns, runs), 0);
    for (const PairSimulation& pair : result.Pairs)
        for (const SimulatedSample& wrong : pair.Result.Wrong)
            Io.Out << WrappedText(
                WrongText(wrong, {bus.Nodes[pair.Transmitter].Name, bus.Nodes[pair.Receiver].Name}));
    if (result.Pairs.empty())
        Io.Out << "No two nodes with a timing to run.\n";
    else if (std::all_of(result.Pairs.begin(), result.Pairs.end(),
                         [](const PairSimulation& pair) { return pair.Result.Wrong.empty(); }))
        Io.Out << "Every sample takes the value sent.\n";
    for (std::size_t i = 0; i < bus.Nodes.size(); ++i)
        if (OnTheBus(bus.Nodes[i]) && !result.Judged.Nodes[i].Bit)
            Io.Out << WrappedText("note: " + bus.Nodes[i].Name +
                                  " has no timing, so no pair of it is run; network says why.");
    for (const BusNode& node : bus.Nodes)
        if (node.Fixed && node.Fixed->ThreeSamples)
            Io.Out << WrappedText("note: " + node.Name +
                                  " sets triple sampling, which is not modelled: each node samples once.");
}
