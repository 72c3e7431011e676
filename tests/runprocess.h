// Runs a program to its end and collects what it printed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ProcessResult {
    int ExitStatus; // -1 when the program did not exit normally
    int Signal;     // the signal that ended it, 0 when it exited
    std::string Out;
    std::string Err;
};

struct ProcessOptions {
    std::string StdoutPath;           // a file to write standard output to instead of a pipe
    std::string StderrPath;           // the same for standard error
    std::size_t CloseStdoutAfter = 0; // stop reading and close the pipe after this many bytes (0: read all)
    bool IgnoreSigpipe = false;       // start the program with SIGPIPE ignored
    std::string WorkingDirectory;     // empty: this process's
    std::string StdinPath;            // a file to read standard input from; empty: this process's
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});
