// What is wrong in a file that a person or a tool wrote, and where: a front end says it and
// goes no further (the command line with exit status 2).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

class InputError : public std::runtime_error {
  public:
    // what() is "'FILE':LINE:COLUMN: problem", or "'FILE': problem" where the reader knows no
    // position (a line of 0), the name escaped so that it cannot harm the terminal.
    InputError(const std::string& file, std::size_t line, std::size_t column, const std::string& problem);
    InputError(const std::string& file, const std::string& problem) : InputError(file, 0, 0, problem) {}
};
