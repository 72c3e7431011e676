/*
 * Builds the sentences about simulated samples and run totals from their arguments alone, with no
 * state. WhereText supplies the place for both HeadlineText and WrongText, and the sign of a
 * margin decides between "inside" and "outside". Node numbers index the names directly, so they
 * must be 0 or 1.
 */
#include "writers/simulationtext.h"

#include "text/fixedtext.h"

#include <cmath>

namespace {

// Only the plus needs adding: 100 gives "+100 ppm", -100 brings its own sign, and 0 stays "0 ppm".
std::string PpmText(std::int32_t ppm) { return (ppm > 0 ? "+" : "") + std::to_string(ppm) + " ppm"; }

// "dominant where recessive was sent".
std::string ReadWhereSentText(const SimulatedSample& s) {
    return std::string(s.Dominant ? "dominant" : "recessive") + " where " +
           (s.Expected ? "dominant" : "recessive") + " was sent";
}

} // namespace

std::string WhereText(const SimulatedSample& s, const PairNames& names) {
    std::string text = BitName(s.Run.Frame, s.Bit) + " of " + FrameName(s.Run.Frame) + ", " +
                       names[s.Run.Transmitter] + " transmitting, sampled by " + names[s.Node];
    // One detuned node is enough to name both, so the other may read "at 0 ppm".
    if (s.Run.OscillatorPpm[0] != 0 || s.Run.OscillatorPpm[1] != 0)
        text += ", with " + names[0] + " at " + PpmText(s.Run.OscillatorPpm[0]) + " and " + names[1] +
                " at " + PpmText(s.Run.OscillatorPpm[1]);
    // 1 - Transmitter is the other node of the pair, 0 for 1 and 1 for 0, even where the
    // transmitter itself took the sample.
    if (s.ClockPhaseNs > 0)
        text += ", " + names[1 - s.Run.Transmitter] + "'s clock " + FixedText(s.ClockPhaseNs, 1) +
                " ns behind " + names[s.Run.Transmitter] + "'s";
    return text;
}

std::string HeadlineText(const SimulatedSample& worst, const PairNames& names) {
    if (!worst.Wrong())
        return "Smallest margin: " + MarginText(worst) + " at " + WhereText(worst, names) + ".";
    return "Worst sample: " + ReadWhereSentText(worst) + ", " + DepthText(worst) + " the bit, at " +
           WhereText(worst, names) + ", the first wrong sample of its run.";
}

std::string RunsText(std::size_t runs, std::size_t samples) {
    return std::to_string(runs) + " runs of " + std::to_string(std::size(AllFrames)) + " frames, " +
           std::to_string(samples) + " samples";
}

std::string WrongRunsText(std::size_t wrongRuns, std::size_t runs) {
    return std::to_string(wrongRuns) + " of " + std::to_string(runs) +
           " runs take a wrong sample; the worst of each frame and transmitter:";
}

std::string MarginText(const SimulatedSample& s) {
    return FixedText(s.MarginNs, 1) + " ns (" + FixedText(s.MarginQuanta, 2) + " quanta)";
}

// The word replaces the sign: -340.0 ns and -2.72 quanta read "340.0 ns (2.72 quanta) outside". A
// margin of exactly 0 counts as inside.
std::string DepthText(const SimulatedSample& s) {
    return FixedText(std::fabs(s.MarginNs), 1) + " ns (" + FixedText(std::fabs(s.MarginQuanta), 2) +
           " quanta) " + (s.MarginNs < 0 ? "outside" : "inside");
}

std::string WrongText(const SimulatedSample& wrong, const PairNames& names) {
    return "error: wrong sample: " + ReadWhereSentText(wrong) + ", at " + WhereText(wrong, names) + ", " +
           FixedText(std::fabs(wrong.MarginNs), 1) + " ns " + (wrong.MarginNs < 0 ? "outside" : "inside") +
           " the bit.";
}
