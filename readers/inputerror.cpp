/*
 * Builds the exception's message: the quoted file name, its position where one is known, then the
 * problem.
 */
#include "readers/inputerror.h"

#include "text/quotedtext.h"

namespace {

std::string Located(const std::string& file, std::size_t line, std::size_t column) {
    std::string where = QuotedText(file);
    // A line of 0 drops the column too, whatever it holds.
    if (line > 0)
        where += ":" + std::to_string(line) + ":" + std::to_string(column);
    return where;
}

} // namespace

InputError::InputError(const std::string& file, std::size_t line, std::size_t column,
                       const std::string& problem)
    : std::runtime_error(Located(file, line, column) + ": " + problem) {}
