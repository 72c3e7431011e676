/*
 * Draws a configuration as an SVG picture and puts it on the stream, or in a file of its own when
 * there is a folder. Failures surface as exceptions.
 */
#include "cli/svgoutput.h"

#include "cli/findingtext.h"
#include "cli/numberlist.h"
#include "cli/outputstream.h"
#include "cli/quotedtext.h"
#include "diagram/svgdiagram.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

SvgOutput::SvgOutput(std::optional<std::filesystem::path> folder, std::ostream& out, bool severalPictures)
    : Folder(std::move(folder)), Out(out) {
    // Refused here, before the first Write, so no picture is already out.
    if (severalPictures && !Folder)
        throw UsageError("several pictures need --output DIR, one file each");
}

void SvgOutput::Write(const std::string& name, const std::string& title, const BitTimingProperties& timing,
                      const Findings& findings, const BusConditions& bus) {
    std::vector<std::string> captions;
    for (const Rule rule : findings)
        captions.push_back(FindingLine(rule, timing, bus));
    const std::string svg = SvgDiagram(DiagramOf(timing, bus), title, captions);
    if (!Folder) {
        Out << svg;
        CheckWritten(Out);
        return;
    }
    // `name` must differ between pictures: a repeated one overwrites the earlier file.
    const std::filesystem::path file = *Folder / (name + ".svg");
    // With an error_code the call reports failure here instead of throwing filesystem_error; a
    // folder that already exists is no error.
    std::error_code made;
    std::filesystem::create_directories(*Folder, made);
    if (made)
        throw OutputFailure{QuotedText(Folder->string()) + ": " + made.message()};
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << svg;
    // Closing flushes the buffer, so a full disk may show only now. The test below also catches a
    // failed open.
    stream.close();
    if (!stream)
        throw OutputFailure{QuotedText(file.string()) + ": " + std::strerror(errno)};
}
