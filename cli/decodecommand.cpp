#include "cli/commands.h"
#include "cli/json.h"
#include "cli/resultjson.h"
#include "cli/svgoutput.h"
#include "cli/timingtext.h"
#include "diagram/textdiagram.h"
#include "text/report.h"
#include "timing/timingchecks.h"

namespace {

void Write(const DecodeRequest& request, const BusConditions& bus, OutputFormat format, bool several,
           bool first, bool& failed, bool strict, SvgOutput& svg, std::ostream& out) {
    const BitTimingProperties timing = DescribeTiming(request.Word, bus);
    const Findings findings = CheckTiming(timing);
    if (findings.Count(Severity::Error) > 0 || (strict && !Usable(findings)))
        failed = true;
    if (format == OutputFormat::Json) {
        JsonObject json;
        json.OptionalInteger("mck", bus.Mck)
            .OptionalInteger("baud", bus.Baud)
            .OptionalInteger("dist", bus.Dist)
            .Boolean("ok", findings.Count(Severity::Error) == 0);
        AddTimingJson(json, request.Word, timing, findings, bus);
        out << json.Text() << '\n';
        return;
    }
    if (format == OutputFormat::Svg) {
        const std::string at = bus.Mck ? "_" + std::to_string(*bus.Mck) + "hz" : "";
        svg.Write("can_br_" + CanBrText(request.Word) + at,
                  "CAN_BR " + CanBrText(request.Word) +
                      (bus.Mck ? " at " + std::to_string(*bus.Mck) + " Hz" : ""),
                  timing, findings, bus);
        return;
    }
    if (several)
        out << (first ? "" : "\n") << "# mck=" << *bus.Mck << '\n';
    WriteTimingText(request.Word, timing, bus, out);
    out << TextDiagram(DiagramOf(timing, bus));
    WriteFindingLines(findings, timing, bus, out);
}

} // namespace

int RunDecode(const DecodeRequest& request, OutputFormat format, bool strict, Streams streams) {
    bool failed = false;
    BusConditions bus{std::nullopt, request.Baud, request.Dist};
    const bool severalClocks = request.Mcks != nullptr && request.Mcks->Several();
    if (format == OutputFormat::Svg && severalClocks && !streams.SvgFolder)
        throw UsageError("several pictures need --output DIR, one file each");
    SvgOutput svg(streams.SvgFolder, streams.Out);
    if (request.Mcks == nullptr || request.Mcks->Empty()) {
        Write(request, bus, format, false, true, failed, strict, svg, streams.Out);
        CheckWritten(streams.Out);
    } else {
        const bool several = request.Mcks->Several();
        bool first = true;
        request.Mcks->ForEach([&](std::uint32_t mck) {
            bus.Mck = mck;
            Write(request, bus, format, several, first, failed, strict, svg, streams.Out);
            first = false;
            CheckWritten(streams.Out);
        });
    }
    return failed ? 1 : 0;
}
