#include "cli/commands.h"
#include "cli/json.h"
#include "cli/resultjson.h"
#include "cli/svgoutput.h"
#include "cli/timingtext.h"
#include "text/report.h"
#include "timing/timingchecks.h"

namespace {

// One decode run: the word, how to write it, and whether a reading has failed.
class Decoder {
  public:
    Decoder(const DecodeRequest& request, OutputFormat format, bool strict, const Streams& streams)
        : Request(request), Format(format), Strict(strict),
          SeveralClocks(request.Mcks != nullptr && request.Mcks->Several()), Out(streams.Out),
          Svg(streams.SvgFolder, streams.Out, format == OutputFormat::Svg && SeveralClocks) {}

    // The word at one clock, or without one; among several clocks, text heads each block.
    void Write(const BusConditions& bus, bool first) {
        const BitTimingProperties timing = DescribeTiming(Request.Word, bus);
        const Findings findings = CheckTiming(timing);
        if (findings.Count(Severity::Error) > 0 || (Strict && !Usable(findings)))
            Failed = true;
        const std::string word = CanBrText(Request.Word);
        switch (Format) {
        case OutputFormat::Json: {
            JsonObject json;
            json.OptionalInteger("mck", bus.Mck)
                .OptionalInteger("baud", bus.Baud)
                .OptionalInteger("dist", bus.Dist)
                .Boolean("ok", findings.Count(Severity::Error) == 0);
            AddTimingJson(json, Request.Word, timing, findings, bus);
            Out << json.Text() << '\n';
            break;
        }
        case OutputFormat::Svg: {
            const std::string clock = bus.Mck ? std::to_string(*bus.Mck) : "";
            Svg.Write("can_br_" + word + (bus.Mck ? "_" + clock + "hz" : ""),
                      "CAN_BR " + word + (bus.Mck ? " at " + clock + " Hz" : ""), timing, findings, bus);
            break;
        }
        case OutputFormat::Text:
        case OutputFormat::C: // refused before the run
            if (SeveralClocks)
                Out << (first ? "" : "\n") << "# mck=" << *bus.Mck << '\n';
            WriteTimingText(Request.Word, timing, findings, bus, Out);
            break;
        }
        CheckWritten(Out);
    }

    bool Failed = false;

  private:
    const DecodeRequest& Request;
    OutputFormat Format;
    bool Strict;
    bool SeveralClocks;
    std::ostream& Out;
    SvgOutput Svg;
};

} // namespace

int RunDecode(const DecodeRequest& request, OutputFormat format, bool strict, Streams streams) {
    BusConditions bus{std::nullopt, request.Baud, request.Dist};
    Decoder decoder(request, format, strict, streams);
    if (request.Mcks == nullptr || request.Mcks->Empty()) {
        decoder.Write(bus, true);
    } else {
        bool first = true;
        request.Mcks->ForEach([&](std::uint32_t mck) {
            bus.Mck = mck;
            decoder.Write(bus, first);
            first = false;
        });
    }
    return decoder.Failed ? 1 : 0;
}
