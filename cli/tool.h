// at91canbr as a function: the whole tool for one argument vector, writing to the given streams.
#pragma once

#include "writers/streams.h"

// Exit status 4: the run needed more memory than the system gave it.
inline constexpr int OutOfMemoryStatus = 4;

// Returns the exit status: 0 or 1 as the commands decide, 2 for a usage error, 3 when `out`
// could not be written (the reason then follows "cannot write output: " on `err`), or
// OutOfMemoryStatus.
int RunTool(int argc, const char* const* argv, Streams streams);
