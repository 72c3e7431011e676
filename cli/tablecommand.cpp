// table: every quanta count side by side, the automatic choice marked.
#include "cli/resultloop.h"
#include "cli/subcommand.h"

namespace {

TableResult Tabulate(const Invocation& run, const Combination& combination) {
    const CanBitInput input = WindowInput(combination);
    TableResult table{};
    table.Input = combination;
    for (std::uint8_t quants = At91Limits.MinQuanta; quants <= At91Limits.MaxQuanta; ++quants) {
        TableRow& row = table.Rows[quants - At91Limits.MinQuanta];
        row.Quants = quants;
        row.Message = CalcManual(&input, &row.Timing, quants);
        if (row.Message == nullptr)
            row.Judged = Judge(row.Timing.CanBr, run.CheckedBus(combination));
    }
    CanBitTiming chosen{};
    if (CalcAuto(&input, &chosen))
        table.Best = chosen.Quants;
    // --strict judges the automatic choice: nearly every table has some row with an error.
    table.Failed =
        !table.Best || (run.Strict && !Usable(table.Rows[*table.Best - At91Limits.MinQuanta].Judged.Checks));
    return table;
}

int RunTable(Invocation& run) {
    const OutputFormat format = StartRun(run, TableCommand);
    StartValuesWhereMissing(run.Lists);
    RequireWholeKilobits(run.Lists, TableCommand.Name);
    const bool several = run.Lists.Several();
    const auto writer = MakeWriter(
        format,
        {.Lists = &run.Lists, .Several = several, .TableDiagrams = run.Diagram, .TableWide = run.Wide},
        run.Io);
    ResultLoop loop(*writer, run.Io.Out);
    run.Lists.ForEach([&](const Combination& combination, bool first) {
        loop.Take(CombinationName(combination), first, Tabulate(run, combination));
    });
    return loop.Finish();
}

constexpr OutputFormat Formats[] = {OutputFormat::Text, OutputFormat::Json};
constexpr const OwnedOption* Options[] = {&DiagramOption, &WideOption};

} // namespace

const Subcommand TableCommand{"table", "every count 8..25 side by side, auto's marked", Options, Formats,
                              [](CLI::App& self, Invocation& run) {
                                  AddCommandOptions(self, run, TableCommand);
                                  self.callback([&run] { run.Status = RunTable(run); });
                              }};
