// The tool's subcommands. Each writes to `out` and returns the exit status: 0 when every
// combination gave a usable configuration, 1 when any did not.
#pragma once

#include "calc/canbittiming.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

enum class OutputFormat { Text, Json, C };

// The automatic choice, or with `quants` the manual configuration, for every input.
int RunCalculate(const std::vector<CanBitInput>& inputs, std::optional<std::uint8_t> quants,
                 OutputFormat format, std::ostream& out);

// Every quanta count side by side for every input, the automatic choice marked.
int RunTable(const std::vector<CanBitInput>& inputs, OutputFormat format, std::ostream& out);

// The fields of a CAN_BR word, and what they mean at each clock.
int RunDecode(std::uint32_t word, const std::vector<std::uint32_t>& mcks, OutputFormat format,
              std::ostream& out);
