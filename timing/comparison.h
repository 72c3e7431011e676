// How one configuration differs from another, in what the expert's ranking weighs.
#pragma once

#include "timing/judgedtiming.h"

#include <string>
#include <string_view>

// "Against the automatic choice 0x000B2112 (8 quanta), which breaks: sjw (error):" and a line for
// each difference, "  sample point 87.5 % instead of 62.5 %", then the tolerance and, with a
// nominal rate, the bit-rate error, each only where the two differ as shown: `chosen` against
// `other`, which `otherName` names ("the automatic choice", "the log's").
std::string ComparisonText(std::string_view otherName, const JudgedTiming& chosen, const JudgedTiming& other);
