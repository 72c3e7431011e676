// Runs a program to its end and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int ExitStatus; // -1 when the program did not exit normally
    std::string Out;
    std::string Err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments);
