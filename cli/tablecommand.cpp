#include "cli/analysis.h"
#include "cli/combinationoutput.h"
#include "cli/commands.h"
#include "text/fixedtext.h"
#include "text/report.h"
#include "cli/texttable.h"

#include <string>

namespace {

struct Row {
    std::uint8_t Quants;
    CanBitTiming Timing;
    const char* Message; // the limit the count breaks, nullptr when it is valid
};

struct Table {
    std::vector<Row> Rows;
    std::optional<std::uint8_t> Best; // the automatic mode's choice
};

Table Calculate(const CanBitInput& input) {
    Table table;
    for (std::uint8_t quants = MinQuants; quants <= MaxQuants; ++quants) {
        Row row{quants, {}, nullptr};
        row.Message = CalcManual(&input, &row.Timing, quants);
        table.Rows.push_back(row);
    }
    CanBitTiming chosen{};
    if (CalcAuto(&input, &chosen))
        table.Best = chosen.Quants;
    return table;
}

std::string Text(const CanBitInput& input, const Table& table) {
    std::vector<std::vector<std::string>> cells = {{"Quants", "Brp", "Prop", "Phase1", "Phase2", "Sjw",
                                                    "CAN_BR", "Error %", "Sample %", "tq ns", "Bit rate",
                                                    "Tol %", "Status"}};
    for (const Row& row : table.Rows) {
        if (row.Message != nullptr) {
            cells.push_back(
                {std::to_string(row.Quants), "", "", "", "", "", "", "", "", "", "", "", row.Message});
            continue;
        }
        const CanBitTiming& t = row.Timing;
        const TimingAnalysis analysis = Analyse(input, t);
        cells.push_back({std::to_string(row.Quants), std::to_string(t.Brp), std::to_string(t.Prop),
                         std::to_string(t.Phase1), std::to_string(t.Phase2), std::to_string(t.Sjw),
                         CanBrText(t.CanBr), ErrorPercentText(t.Error, U'.'),
                         FixedText(analysis.SamplePoint * 100, 1), FixedText(analysis.QuantumNs, 2),
                         FixedText(analysis.BitRate, 1), FixedText(analysis.Tolerance * 100, 2),
                         table.Best == row.Quants ? "best" : "ok"});
    }
    return AlignedTable(cells);
}

std::string Json(const CanBitInput& input, const Table& table) {
    std::string rows = "[";
    for (const Row& row : table.Rows) {
        JsonObject json;
        json.Integer("quants", row.Quants).Boolean("ok", row.Message == nullptr);
        if (row.Message == nullptr)
            AddResultJson(json, input, row.Timing);
        else
            json.String("message", row.Message);
        rows += (rows.size() > 1 ? "," : "") + json.Text();
    }
    rows += "]";
    JsonObject json = InputJson(input);
    json.OptionalInteger("best", table.Best ? std::optional<std::int64_t>(*table.Best) : std::nullopt);
    json.Raw("rows", rows);
    return json.Text() + '\n';
}

} // namespace

int RunTable(const std::vector<CanBitInput>& inputs, OutputFormat format, std::ostream& out) {
    int status = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Table table = Calculate(inputs[i]);
        if (!table.Best)
            status = 1;
        if (format == OutputFormat::Json) {
            out << Json(inputs[i], table);
            continue;
        }
        if (inputs.size() > 1)
            out << (i > 0 ? "\n" : "") << BlockHeading(inputs[i]) << '\n';
        out << Text(inputs[i], table);
    }
    return status;
}
