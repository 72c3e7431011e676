// The page's entry into the core. Each function takes the three field texts as typed (and the
// slider's count, 0 for Auto Calculate) and answers in JSON: what the window's log and error box
// show, the details beside them, and the command-line tool's own text, C and SVG for the same
// configuration, written by the tool's own writers.
#include "diagram/bitdiagram.h"
#include "diagram/textdiagram.h"
#include "results/logdetails.h"
#include "results/results.h"
#include "text/errorboxtext.h"
#include "text/fieldsreading.h"
#include "text/integertext.h"
#include "text/report.h"
#include "writers/cwriter.h"
#include "writers/json.h"
#include "writers/svgwriter.h"
#include "writers/textwriter.h"

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t RecommendAlternatives = 3;

// The page's picture stands under the list of its findings: no caption repeats them.
const WriterSettings InlinePicture{.PictureFindings = FindingsCaption::LeftOut};
// The same picture drawn for a phone's width, where the page shows it instead.
const WriterSettings NarrowInlinePicture{.PictureFindings = FindingsCaption::LeftOut,
                                         .Width = PictureWidth::Narrow};
// The trade of the alternatives against the bus length, under them, for either width.
const WriterSettings Curves{.Curves = true};
const WriterSettings NarrowCurves{.Width = PictureWidth::Narrow, .Curves = true};

// One request of the page: the fields as typed, named by the page's own labels.
struct PageFields {
    std::array<std::string_view, 3> Typed;  // by InputField
    std::array<std::string_view, 3> Labels; // by InputField, without their colons
    int Quants;                             // 0: Auto Calculate
    char32_t DecimalSeparator;
};

// The fields read as the window reads them: the log's result, the tool's for the same input and
// action, or the error box's text.
struct PageReading {
    std::optional<LogResult> Log;
    std::string Refusal;
    std::optional<InputField> Refused{}; // the field that cannot hold its integer
};

// `labels` is the three labels in field order, one a line.
std::array<std::string_view, 3> SplitLabels(std::string_view labels) {
    std::array<std::string_view, 3> split{};
    for (std::string_view& label : split) {
        const std::size_t end = labels.find('\n');
        label = labels.substr(0, end);
        labels = end == std::string_view::npos ? std::string_view() : labels.substr(end + 1);
    }
    return split;
}

PageFields FieldsOf(const char* dist, const char* baud, const char* mck, int quants, const char* labels,
                    const char* decimalSeparator) {
    return {{dist, baud, mck}, SplitLabels(labels), quants, *decimalSeparator == ',' ? U',' : U'.'};
}

PageReading Read(const PageFields& fields) {
    FieldsReading reading = ReadFields({fields.Typed, fields.Labels});
    if (!reading.Input)
        return {std::nullopt, ErrorBoxText(reading.Refusal), reading.Refused};
    const std::optional<std::uint8_t> quants =
        fields.Quants != 0 ? std::optional(static_cast<std::uint8_t>(fields.Quants)) : std::nullopt;
    try {
        return {LogResultOf(*reading.Input, quants, std::move(reading.Notices)), ""};
    } catch (const FloatingPointFault& fault) {
        return {std::nullopt, ErrorBoxText(fault.what())};
    }
}

// What one of the tool's writers writes to standard output for `result`; its remarks say what the
// page's details say already.
template <typename Writer, typename Result>
std::string Written(const Result& result, const WriterSettings& settings = {}) {
    std::ostringstream out;
    std::ostringstream remarks;
    Writer writer(settings, {out, remarks}); // one combination: the C names carry no clock or length
    writer.Write(result);
    return out.str();
}

// The lines of `text`, counted from 0, that draw one of the bits of `drawn`: they keep their
// columns where the page wraps every other line.
JsonArray DrawingLines(const std::string& text, const std::vector<const JudgedTiming*>& drawn) {
    std::set<std::string> drawing;
    for (const JudgedTiming* judged : drawn) {
        std::istringstream lines(TextDiagram(DiagramOf(judged->Properties)));
        for (std::string line; std::getline(lines, line);)
            drawing.insert(line);
    }
    JsonArray numbers;
    std::istringstream lines(text);
    std::int64_t number = 0;
    for (std::string line; std::getline(lines, line); ++number)
        if (drawing.count(line) > 0)
            numbers.Integer(number);
    return numbers;
}

JsonArray Lines(const std::vector<std::string>& lines) {
    JsonArray array;
    for (const std::string& line : lines)
        array.String(line);
    return array;
}

JsonObject DetailsJson(const LogDetails& details) {
    JsonArray findings;
    for (const DetailsFinding& finding : details.Findings)
        findings.Object(
            JsonObject().String("level", SeverityName(finding.Level)).String("text", finding.Text));
    JsonObject json;
    json.String("heading", details.Heading)
        .Array("findings", findings)
        .Array("summary", Lines(details.Summary));
    if (details.Judged)
        json.String("word", CanBrText(details.Judged->Word));
    return json;
}

// The error box's text, the field to correct when there is one, and the details that say it.
std::string RefusalJson(const PageReading& reading) {
    JsonObject json;
    json.String("refusal", reading.Refusal);
    if (reading.Refused)
        json.Integer("field", static_cast<std::int64_t>(*reading.Refused));
    return json.Object("details", DetailsJson(FailedDetails(reading.Refusal))).Text();
}

// The log's text as the window shows it, one line each.
std::string LogText(const CalculatedResult& calculated, char32_t decimalSeparator) {
    if (calculated.Failure != nullptr)
        return FailureLine(calculated) + "\n";
    std::string text;
    for (const std::string& line : ReportLines(calculated.Timing, decimalSeparator))
        text += line + "\n";
    return text;
}

std::string Calculated(const PageFields& fields) {
    const PageReading reading = Read(fields);
    if (!reading.Log)
        return RefusalJson(reading);
    const LogResult& log = *reading.Log;
    const CalculatedResult& result = log.Calculated;
    JsonObject details = DetailsJson(DetailsOfLog(log, fields.DecimalSeparator));
    details.String("c", Written<CWriter>(result));
    if (result.Failure == nullptr) {
        // The tool draws manual's configuration: the automatic choice is manual's at its count.
        CalculatedResult drawn = result;
        drawn.Quants = result.Timing.Quants;
        details.String("svg", Written<SvgWriter>(drawn, InlinePicture))
            .String("svg_narrow", Written<SvgWriter>(drawn, NarrowInlinePicture));
    }
    return JsonObject()
        .String("log", LogText(result, fields.DecimalSeparator))
        .Array("notices", Lines(log.Notices))
        .Object("details", details)
        .String("table", Written<TextWriter>(Tabulate(result.Input, WindowBus(log.Input), false)))
        .Text();
}

std::string Recommended(const PageFields& fields) {
    const PageReading reading = Read(fields);
    if (!reading.Log)
        return RefusalJson(reading);
    const LogResult& log = *reading.Log;
    JsonObject details = DetailsJson(RecommendationForLog(log, fields.DecimalSeparator));
    JsonObject json;
    if (const std::optional<RecommendRequest> request = RequestForLog(log.Input)) {
        std::vector<Candidate> best(RecommendAlternatives);
        const Combination combination = CombinationOf(log.Input);
        const RecommendResult alternatives = RecommendFor(combination, *request, best);
        RecommendResult first = alternatives;
        first.Ranked = first.Ranked.first(std::min<std::size_t>(first.Ranked.size(), 1));
        details.String("c", Written<CWriter>(first))
            .String("svg", Written<SvgWriter>(first, InlinePicture))
            .String("svg_narrow", Written<SvgWriter>(first, NarrowInlinePicture));
        const std::string text = Written<TextWriter>(alternatives);
        std::vector<const JudgedTiming*> drawn;
        for (const Candidate& candidate : alternatives.Ranked)
            drawn.push_back(&candidate.Judged);
        if (alternatives.Closest)
            drawn.push_back(&alternatives.Closest->Judged);
        json.String("text", text).Array("drawing", DrawingLines(text, drawn));
        if (!alternatives.Ranked.empty())
            json.String("curves", Written<SvgWriter>(alternatives, Curves))
                .String("curves_narrow", Written<SvgWriter>(alternatives, NarrowCurves));
    }
    return json.Object("details", details).Text();
}

std::string Decoded(const char* word, const PageFields& fields) {
    const PageReading reading = Read(fields);
    if (!reading.Log)
        return RefusalJson(reading);
    const std::optional<IntegerText> scanned = ScanInteger(word);
    if (!scanned || scanned->Negative || scanned->Magnitude > 0xFFFFFFFFU)
        return JsonObject()
            .String("refusal",
                    ErrorBoxText(std::string("CAN_BR: ") + word + " is not a register word, 0..0xFFFFFFFF"))
            .Text();
    const CanBitInput& input = reading.Log->Input;
    // A field at 0 is one the check goes without, as decode without that option.
    const BusConditions bus{input.Mck ? std::optional(input.Mck) : std::nullopt,
                            input.Baud ? std::optional(std::uint32_t{input.Baud} * 1000) : std::nullopt,
                            input.Dist};
    const DecodeResult decoded =
        DecodeWord(Judge(static_cast<std::uint32_t>(scanned->Magnitude), bus), false);
    const std::string text = Written<TextWriter>(decoded);
    return JsonObject().String("text", text).Array("drawing", DrawingLines(text, {&decoded.Judged})).Text();
}

// The text lives until the next call.
const char* Answer(std::string text) {
    static std::string answer;
    answer = std::move(text);
    return answer.c_str();
}

} // namespace

extern "C" {

// `labels`: the three field labels in the order dist, baud, mck, one a line; `decimalSeparator`:
// the reader's, "." or ",".
const char* at91_calculate(const char* dist, const char* baud, const char* mck, int quants,
                           const char* labels, const char* decimalSeparator) {
    return Answer(Calculated(FieldsOf(dist, baud, mck, quants, labels, decimalSeparator)));
}

const char* at91_recommend(const char* dist, const char* baud, const char* mck, int quants,
                           const char* labels, const char* decimalSeparator) {
    return Answer(Recommended(FieldsOf(dist, baud, mck, quants, labels, decimalSeparator)));
}

const char* at91_decode(const char* word, const char* dist, const char* baud, const char* mck,
                        const char* labels) {
    return Answer(Decoded(word, FieldsOf(dist, baud, mck, 0, labels, ".")));
}
}
