#include "cli/commands.h"
#include "cli/resultjson.h"
#include "cli/texttable.h"
#include "diagram/textdiagram.h"
#include "text/fixedtext.h"
#include "text/report.h"
#include "timing/timingchecks.h"

#include <array>
#include <string>

namespace {

struct Row {
    std::uint8_t Quants;
    CanBitTiming Timing;
    const char* Message; // the limit the count breaks, nullptr when it is valid
    BitTimingProperties Properties;
    Findings Checks;
};

struct Table {
    std::array<Row, MaxQuants - MinQuants + 1> Rows;
    std::optional<std::uint8_t> Best; // the automatic mode's choice
};

Table Calculate(const CanBitInput& input) {
    Table table{};
    for (std::uint8_t quants = MinQuants; quants <= MaxQuants; ++quants) {
        Row& row = table.Rows[quants - MinQuants];
        row.Quants = quants;
        row.Message = CalcManual(&input, &row.Timing, quants);
        if (row.Message == nullptr) {
            row.Properties = DescribeTiming(row.Timing.CanBr, BusOf(input));
            row.Checks = CheckTiming(row.Properties);
        }
    }
    CanBitTiming chosen{};
    if (CalcAuto(&input, &chosen))
        table.Best = chosen.Quants;
    return table;
}

// The automatic choice stays marked whatever it breaks: it is the window's answer. Any other
// valid row says how bad its worst finding is; notes leave it "ok".
std::string Status(const Row& row, const Table& table) {
    if (row.Message != nullptr)
        return row.Message;
    if (table.Best == row.Quants)
        return "best";
    if (row.Checks.Count(Severity::Error) > 0)
        return "error";
    if (row.Checks.Count(Severity::Warning) > 0)
        return "warning";
    return "ok";
}

std::string CheckIds(const Findings& findings) {
    std::string ids;
    for (const Rule rule : findings)
        ids += (ids.empty() ? "" : ",") + std::string(InfoOf(rule).Id);
    return ids;
}

std::string Text(const Table& table) {
    std::vector<std::vector<std::string>> cells = {{"Quants", "Brp", "Prop", "Phase1", "Phase2", "Sjw",
                                                    "CAN_BR", "Error %", "Sample %", "tq ns", "Bit rate",
                                                    "Tol %", "Status", "Checks"}};
    for (const Row& row : table.Rows) {
        if (row.Message != nullptr) {
            cells.push_back({std::to_string(row.Quants), "", "", "", "", "", "", "", "", "", "", "",
                             Status(row, table), ""});
            continue;
        }
        const CanBitTiming& t = row.Timing;
        const BitTimingProperties& p = row.Properties;
        cells.push_back({std::to_string(row.Quants), std::to_string(t.Brp), std::to_string(t.Prop),
                         std::to_string(t.Phase1), std::to_string(t.Phase2), std::to_string(t.Sjw),
                         CanBrText(t.CanBr), ErrorPercentText(t.Error, U'.'),
                         FixedText(p.SamplePoint * 100, 1), FixedText(*p.QuantumNs, 2),
                         FixedText(*p.BitRate, 1), FixedText(p.Tolerance * 100, 2), Status(row, table),
                         CheckIds(row.Checks)});
    }
    return AlignedTable(cells);
}

std::string Json(const CanBitInput& input, const Table& table) {
    JsonArray rows;
    for (const Row& row : table.Rows) {
        JsonObject json;
        json.Boolean("ok", row.Message == nullptr);
        if (row.Message == nullptr) {
            AddTimingJson(json, row.Timing.CanBr, row.Properties, row.Checks, BusOf(input));
            AddQuantumErrorJson(json, row.Timing.Error);
        } else {
            json.Integer("quants", row.Quants).String("message", row.Message);
        }
        rows.Object(json);
    }
    JsonObject json = InputJson(input);
    json.OptionalInteger("best", table.Best ? std::optional<std::int64_t>(*table.Best) : std::nullopt);
    json.Array("rows", rows);
    return json.Text() + '\n';
}

// Every valid count's bit, drawn, headed by its count.
std::string Diagrams(const CanBitInput& input, const Table& table) {
    std::string text;
    for (const Row& row : table.Rows)
        if (row.Message == nullptr)
            text += "\nQuants " + std::to_string(row.Quants) + ":\n" +
                    TextDiagram(DiagramOf(row.Properties, BusOf(input)));
    return text;
}

} // namespace

int RunTable(const Combinations& combinations, OutputFormat format, bool strict, bool diagrams,
             Streams streams) {
    const bool several = combinations.Several();
    int status = 0;
    combinations.ForEach([&](const CanBitInput& input, bool first) {
        const Table table = Calculate(input);
        if (!table.Best || (strict && !Usable(table.Rows[*table.Best - MinQuants].Checks)))
            status = 1;
        if (format == OutputFormat::Json) {
            streams.Out << Json(input, table);
        } else {
            if (several)
                streams.Out << BlockHeading(input, first);
            streams.Out << Text(table);
            if (diagrams)
                streams.Out << Diagrams(input, table);
        }
        CheckWritten(streams.Out);
    });
    return status;
}
