// Any clock, bit rate, length, count, word, delays and oscillator through what each subcommand
// computes and the writers that print it, without the option parser in front: never a crash, and
// JSON that reads back.
//
// Input: bytes read as the numbers, little-endian, each held to the range the tool takes, and one
// choosing the computation.
#include "results/results.h"
#include "timing/samplepointtarget.h"
#include "writers/jsonwriter.h"
#include "writers/textwriter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// The next `bytes` bytes as a number, 0 past the end.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    std::uint64_t Next(unsigned bytes) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < bytes; ++i, ++At)
            value |= std::uint64_t{At < Size ? Data[At] : 0U} << (8 * i);
        return value;
    }

  private:
    const std::uint8_t* Data;
    std::size_t Size, At = 0;
};

void RequireJsonLines(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        Require(nlohmann::json::accept(line));
}

// Both writers over one result, to strings.
template <typename Result> void Write(const Result& result) {
    std::ostringstream text, json, remarks;
    TextWriter({}, {text, remarks}).Write(result);
    JsonWriter({json, remarks}).Write(result);
    RequireJsonLines(json.str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const auto mck = static_cast<std::uint32_t>(bytes.Next(4) | 1);             // 1 .. 2^32 - 1
    const auto kilobits = static_cast<std::uint32_t>(bytes.Next(2) % 1000 + 1); // the window's rates
    const auto dist = static_cast<std::uint16_t>(bytes.Next(2));
    const auto quants = static_cast<std::uint8_t>(bytes.Next(1) % 20 + 7); // 7 .. 26: past both ends
    const auto word = static_cast<std::uint32_t>(bytes.Next(4));
    const auto nodeDelay = static_cast<std::uint32_t>(bytes.Next(2) % 10001);
    const auto cableDelay = static_cast<std::uint32_t>(bytes.Next(2) % 1001);
    const std::uint64_t oscillator = bytes.Next(3);
    const Combination combination{mck, kilobits * BitsPerKilobit, dist};
    BusConditions bus{mck, combination.BitRate, dist, nodeDelay, cableDelay};
    if (oscillator <= 100000)
        bus.OscillatorPpm = static_cast<std::uint32_t>(oscillator);

    // One computation an input, so that the quick ones are not held up by the search.
    switch (bytes.Next(1) % 4) {
    case 0:
        Write(Calculate(combination, std::nullopt, bus, false));
        Write(Calculate(combination, quants, bus, true));
        break;
    case 1:
        Write(Tabulate(combination, bus, false));
        break;
    case 2: {
        std::vector<Candidate> best(2);
        const RecommendRequest request{bus, SamplePointTargetPermille(combination.BitRate), std::nullopt};
        const RecommendResult recommended = RecommendFor(combination, request, best);
        Require(recommended.Failed == recommended.Ranked.empty());
        for (const Candidate& candidate : recommended.Ranked)
            Require(Usable(candidate.Judged.Checks));
        Write(recommended);
        break;
    }
    default:
        Write(DecodeWord(Judge(word, bus), false));
    }
    return 0;
}
