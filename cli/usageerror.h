// A mistake in how the tool was called: its message follows "at91canbr: " and the exit status
// is 2.
#pragma once

#include <stdexcept>

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
