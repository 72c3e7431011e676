// What the result log may hold after a calculation: the eight-line report of a consistent
// configuration, one "Error: " line with a limit text, or "No good result".
#pragma once

#include <string>
#include <string_view>

// Lines are separated by "\n" with none after the last; `decimalSeparator` is UTF-8.
bool IsValidLog(std::string_view log, std::string_view decimalSeparator = ".");

// Why the log is not one of the valid forms, or empty when it is one.
std::string LogProblem(std::string_view log, std::string_view decimalSeparator = ".");
