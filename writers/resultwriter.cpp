/*
 * Gives each result type a default that throws and picks the writer for a format. A writer
 * overrides only the results it can show, so asking it for another ends in logic_error and not in
 * silent loss of output.
 */
#include "writers/resultwriter.h"

#include "writers/cwriter.h"
#include "writers/jsonwriter.h"
#include "writers/linuxwriter.h"
#include "writers/svgwriter.h"
#include "writers/textwriter.h"

#include <stdexcept>

namespace {

[[noreturn]] void NotOffered() { throw std::logic_error("a format the subcommand does not offer"); }

} // namespace

// Unlike Write, a heading may be ignored, so the default does nothing.
void ResultWriter::Heading(const std::string&, bool) {}
void ResultWriter::Write(const CalculatedResult&) { NotOffered(); }
void ResultWriter::Write(const TableResult&) { NotOffered(); }
void ResultWriter::Write(const RecommendResult&) { NotOffered(); }
void ResultWriter::Write(const RegisterRecommendResult&) { NotOffered(); }
void ResultWriter::Write(const DecodeResult&) { NotOffered(); }
void ResultWriter::Write(const NetworkResult&) { NotOffered(); }
void ResultWriter::Write(const SimulateResult&) { NotOffered(); }
void ResultWriter::Write(const SimulateBusResult&) { NotOffered(); }

std::unique_ptr<ResultWriter> MakeWriter(OutputFormat format, const WriterSettings& settings,
                                         Streams streams) {
    switch (format) {
    case OutputFormat::Json:
        return std::make_unique<JsonWriter>(streams);
    case OutputFormat::C:
        return std::make_unique<CWriter>(settings, streams);
    case OutputFormat::Svg:
        return std::make_unique<SvgWriter>(settings, streams);
    // Both formats share one writer, which needs the format to tell them apart.
    case OutputFormat::Ip:
    case OutputFormat::Networkd:
        return std::make_unique<LinuxWriter>(format, settings, streams);
    case OutputFormat::Text:
        // Text leaves the switch for the return below, which also gives the function a result for
        // a value outside the enumerators.
        break;
    }
    return std::make_unique<TextWriter>(settings, streams);
}
