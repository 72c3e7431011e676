// The sentences of a simulated sample, as the text and the picture of a run say them.
#pragma once

#include "simulation/twonodes.h"

#include <array>
#include <string>

// The two nodes of a run: "A" and "B", or the bus file's names.
using PairNames = std::array<std::string, 2>;
inline const PairNames TwoNodeNames = {"A", "B"};

// "bit 57 of the data frame, A transmitting, sampled by B, with A at +100 ppm and B at -100 ppm".
std::string WhereText(const SimulatedSample& s, const PairNames& names);

// "190.0 ns (0.91 quanta)", negative outside the bit.
std::string MarginText(const SimulatedSample& s);

// "801.2 ns (6.36 quanta) outside", or "... inside": how far into or out of its bit a sample lies.
std::string DepthText(const SimulatedSample& s);

// "13312 runs of 11 frames, 2626160 samples": what a simulation ran.
std::string RunsText(std::size_t runs, std::size_t samples);

// "312 of 13312 runs take a wrong sample; the worst of each frame and transmitter:".
std::string WrongRunsText(std::size_t wrongRuns, std::size_t runs);

// The run's worst sample first: "Smallest margin: 227.7 ns (1.82 quanta) at ...", or where it is
// wrong "Worst sample: recessive where dominant was sent, 340.0 ns (2.72 quanta) outside the bit,
// at ..., the first wrong sample of its run."
std::string HeadlineText(const SimulatedSample& worst, const PairNames& names);

// "error: wrong sample: recessive where dominant was sent, at ..., 12.0 ns outside the bit."
std::string WrongText(const SimulatedSample& wrong, const PairNames& names);
