/*
 * Creates the folder first, then writes the bytes unchanged over any earlier content, and catches
 * a failed open, write or close with one test at the end.
 */
#include "writers/folderfile.h"

#include "text/quotedtext.h"
#include "writers/outputstream.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

void WriteFolderFile(const std::filesystem::path& folder, std::string_view name, std::string_view text) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        throw OutputFailure{QuotedText(folder.string()) + ": " + made.message()};
    const std::filesystem::path file = folder / name;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    // Closing flushes the buffer, so a late write error is seen by the test below.
    stream.close();
    if (!stream)
        throw OutputFailure{QuotedText(file.string()) + ": " + std::strerror(errno)};
}
