// Any three field texts and quanta count through to the log text of either mode.
//
// Input: one byte choosing the mode, one byte of quanta count, then the three texts separated by
// NUL bytes, UTF-8, as the window and the page hand them on.
#include "calc/canbittiming.h"
#include "tests/logforms.h"
#include "text/inputtexts.h"
#include "text/report.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

std::vector<std::string> Texts(std::string_view rest) {
    std::vector<std::string> texts;
    while (texts.size() < 2) {
        const std::size_t end = rest.find('\0');
        texts.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    texts.emplace_back(rest);
    return texts;
}

std::string Joined(const ResultReport& lines) {
    std::string log;
    for (const std::string& line : lines)
        log += (log.empty() ? "" : "\n") + line;
    return log;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool manual = (data[0] & 1) != 0;
    const std::uint8_t quants = data[1];
    const std::vector<std::string> texts =
        Texts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    const InputReading reading = ReadCanBitInput(texts[0], texts[1], texts[2]);
    if (reading.OutOfRange)
        return 0; // the window refuses to compute with a value nobody typed
    const CanBitInput input = reading.Input;

    const bool countJudgedFirst = manual && (quants < At91Limits.MinQuanta || quants > At91Limits.MaxQuanta);
    CanBitTiming timing{};
    std::string log;
    try {
        if (manual) {
            const char* message = CalcManual(&input, &timing, quants);
            log = message ? ManualErrorLine(message) : Joined(ReportLines(timing, U'.'));
            Require(message != nullptr || timing.Quants == quants);
        } else {
            log =
                CalcAuto(&input, &timing) ? Joined(ReportLines(timing, U'.')) : std::string(NoGoodResultText);
        }
        Require(input.Baud != 0 || countJudgedFirst); // a zero bit rate must fault
    } catch (const FloatingPointFault& fault) {
        Require(input.Baud == 0 && !countJudgedFirst);
        Require(std::string(fault.what()) ==
                (input.Mck == 0 ? "Invalid floating point operation" : "Floating point division by zero"));
        return 0;
    }
    Require(IsValidLog(log));
    return 0;
}
