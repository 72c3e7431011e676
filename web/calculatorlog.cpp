// The page's entry into the core: the three field texts and the slider in, the log's text out,
// computed by the very code the window runs.
#include "calc/canbittiming.h"
#include "text/inputnotice.h"
#include "text/inputtexts.h"
#include "text/report.h"

#include <string>

namespace {

const char* const FieldNames[] = {"Dist", "Baud", "Mck"}; // by InputField, as the window labels them

// The text the page shows: the log's lines, then a notice per defaulted field after a line
// "--"; or "!" and the error box's text.
std::string LogText(const char* mck, const char* baud, const char* dist, int quants) {
    const InputReading reading = ReadCanBitInput(dist, baud, mck);
    const char* const typed[] = {dist, baud, mck}; // by InputField
    if (reading.OutOfRange) {
        const auto field = static_cast<std::size_t>(*reading.OutOfRange);
        return std::string("!") + FieldNames[field] + ": " + typed[field] + " is outside 0.." +
               std::to_string(InputFieldMax(*reading.OutOfRange));
    }
    std::string text;
    try {
        CanBitTiming timing{};
        bool found = false;
        if (quants == 0)
            found = CalcAuto(&reading.Input, &timing);
        else if (const char* broken = CalcManual(&reading.Input, &timing, static_cast<std::uint8_t>(quants)))
            text = ManualErrorLine(broken);
        else
            found = true;
        if (found)
            for (const std::string& line : ReportLines(timing, U'.'))
                text += line + "\n";
        else if (text.empty())
            text = NoGoodResultText;
    } catch (const FloatingPointFault& fault) {
        return std::string("!") + fault.what();
    }
    for (std::size_t field = 0; field < 3; ++field)
        if (reading.Defaulted[field])
            text += "--\n" + UnreadFieldNotice(FieldNames[field], typed[field],
                                               InputFieldDefault(static_cast<InputField>(field)));
    return text;
}

} // namespace

// quants 0 is Auto Calculate. The text lives until the next call.
extern "C" const char* at91_log(const char* mck, const char* baud, const char* dist, int quants) {
    static std::string text;
    text = LogText(mck, baud, dist, quants);
    return text.c_str();
}
