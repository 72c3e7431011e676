// at91canbr as a function: the whole tool for one argument vector, writing to the given streams.
#pragma once

#include "writers/streams.h"

// Returns the exit status: 0 or 1 as the commands decide, 2 for a usage error, 3 when `out`
// could not be written (the reason then follows "cannot write output: " on `err`).
int RunTool(int argc, const char* const* argv, Streams streams);
