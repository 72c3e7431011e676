// The tool's subcommands. Each writes its results to `out` and its remarks to `err`, and returns
// the exit status: 0, or 1 when a combination has no configuration (or, with --strict, one that
// breaks an error or warning rule).
#pragma once

#include "cli/combinations.h"
#include "cli/outputformat.h"
#include "cli/outputstream.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

struct Streams {
    std::ostream& Out;
    std::ostream& Err;
    std::optional<std::filesystem::path> SvgFolder{}; // --output: one SVG file each there
};

// The automatic choice, or with `quants` the manual configuration, for every combination.
int RunCalculate(const Combinations& combinations, std::optional<std::uint8_t> quants, OutputFormat format,
                 bool strict, Streams streams);

// Every quanta count side by side for every combination, the automatic choice marked, and with
// `diagrams` a picture of each valid count's bit. --strict judges the automatic choice.
int RunTable(const Combinations& combinations, OutputFormat format, bool strict, bool diagrams,
             Streams streams);

struct DecodeRequest {
    std::uint32_t Word;
    // Each is empty when not given: the checks that need it are left out.
    const NumberList* Mcks;
    std::optional<std::uint16_t> Baud, Dist;
};

// The fields of a CAN_BR word and their checks, at each clock given or without one. Exits 1 on
// an error finding (with --strict, also on a warning).
int RunDecode(const DecodeRequest& request, OutputFormat format, bool strict, Streams streams);

struct RecommendOptions {
    std::optional<std::uint16_t> SamplePointPermille; // empty: the default for the bit rate
    std::uint32_t NodeDelayNs;
    std::size_t Count;
};

// The best configurations of the whole register for every combination. Exits 1 when a
// combination has none that passes every check.
int RunRecommend(const Combinations& combinations, const RecommendOptions& options, OutputFormat format,
                 Streams streams);
