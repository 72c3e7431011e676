// Numeric options on CLI11: our number syntax, never CLI11's own integer reading (which takes 010
// for 8 and refuses $10), with the range checked and shown in --help.
#pragma once

#include "cli/numberlist.h"
#include "cli/numberranges.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>

// Checks each value of the option `name` against `range` (a list of items, with `list`), throwing
// the UsageError that names it; --help shows the range after the value's type name.
CLI::Validator InRange(const NumberRange& range, const std::string& name, bool list = false);

// An option of one number whose value goes to `take`.
CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, const NumberRange& range,
                             std::function<void(std::uint32_t)> take, const std::string& description);

// A register word's option: as AddNumberOption, with a note on `notes` where eight decimal digits
// that begin with 0 were likely copied as hexadecimal.
CLI::Option* AddWordOption(CLI::App& app, const std::string& name, std::function<void(std::uint32_t)> take,
                           std::ostream& notes, const std::string& description);

// An option of number lists and ranges, every value added to `list`; it may be repeated.
CLI::Option* AddListOption(CLI::App& app, const std::string& name, NumberList& list,
                           const std::string& description);
