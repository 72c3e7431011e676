// Where one run of the tool writes: results to Out, remarks to Err.
#pragma once

#include <ostream>

struct Streams {
    std::ostream& Out;
    std::ostream& Err;
    bool ErrIsTerminal = false; // where a long run may show its progress
};
