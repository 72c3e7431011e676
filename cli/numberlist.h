// The values of the numeric options: the input fields' integer syntax, strictly, with a range,
// in lists and ranges that are walked, never built.
#pragma once

#include "cli/numberranges.h"
#include "cli/usageerror.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One integer, decimal or hexadecimal after "$", "x" or "0x", within the range. Where the window
// would quietly compute with a default, this is an error naming the option (`name`) and the
// range as --help shows it.
std::uint32_t ParseNumber(std::string_view name, std::string_view text, const NumberRange& range);

// The value of `text` for the option `name`, in our number syntax; a UsageError names the
// option, the value and the range.
std::uint32_t ParseIn(const NumberRange& range, std::string_view name, std::string_view text);

// A number with at most range.Decimals decimals, such as "87.5" or "83.333", scaled by
// 10^Decimals, within the range. Without a point it is read in the integer syntax of ParseNumber.
std::uint32_t ParseDecimal(std::string_view name, std::string_view text, const NumberRange& range);

// Comma-separated items, each a number, a range "A..B" or a stepped range "A..B:STEP", from every
// time the option was given. Holds the items, not their values: a range of 65535 values costs
// what one value does.
class NumberList {
  public:
    NumberList(std::string_view name, const NumberRange& range) : Name(name), Limits(&range) {}

    // Adds the items of one option value; throws UsageError.
    void Add(std::string_view text);

    const NumberRange& Range() const { return *Limits; }
    bool Empty() const { return Spans.empty(); }
    std::uint32_t First() const { return Spans.front().First; }
    // Every value is a multiple of `unit`.
    bool AllMultiplesOf(std::uint32_t unit) const;
    // More than one value, so that outputs must tell the values apart.
    bool Several() const;
    // How many values the items hold, ranges counted without being walked.
    std::uint64_t Count() const;

    template <typename Visit> void ForEach(Visit visit) const {
        for (const Span& range : Spans)
            for (std::uint64_t value = range.First; value <= range.Last; value += range.Step)
                visit(static_cast<std::uint32_t>(value));
    }

  private:
    struct Span {
        std::uint32_t First, Last, Step;
    };
    std::string Name;
    const NumberRange* Limits;
    std::vector<Span> Spans;
};
