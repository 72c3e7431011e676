// The values of the numeric options: the input fields' integer syntax, strictly, with a range.
#pragma once

#include "calc/canbittiming.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A mistake in how the tool was called; its message follows "at91canbr: " and the exit status is 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One integer, decimal or hexadecimal after "$", "x" or "0x", in [min, max]. Where the window
// would quietly compute with a default, this is an error naming the option (`name`).
std::uint32_t ParseNumber(std::string_view name, std::string_view text, std::uint32_t min, std::uint32_t max);

// A comma-separated list of such integers.
std::vector<std::uint32_t> ParseNumberList(std::string_view name, std::string_view text, std::uint32_t min,
                                           std::uint32_t max);

// Every combination of the lists: clock outermost, then bit rate, then bus length.
std::vector<CanBitInput> Combinations(const std::vector<std::uint32_t>& mcks,
                                      const std::vector<std::uint32_t>& bauds,
                                      const std::vector<std::uint32_t>& dists);
