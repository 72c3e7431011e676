// The summary of one configuration, as the details window and the web page show it: the numbers
// an engineer looks at first, in the reader's decimal separator.
#pragma once

#include "timing/judgedtiming.h"

#include <string>
#include <vector>

// Which configuration the summary is of.
enum class SummaryOrigin { AutomaticChoice, Slider, Recommendation };

// "8 quanta, the automatic choice", "16 quanta, from the slider", "16 quanta, recommended".
std::string SummaryHeading(unsigned quanta, SummaryOrigin origin);

// One line a fact: the sample point, the real bit rate and its error, the tolerance and what is
// left for the oscillator (on the bus where that is known), the propagation segment against the
// round trip, the longest bus.
// With a clock and a length, how far the configuration works.
std::vector<std::string> SummaryLines(const JudgedTiming& judged, char32_t decimalSeparator);
