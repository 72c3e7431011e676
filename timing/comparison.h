// How one configuration differs from another, in what the expert's ranking weighs.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <string>
#include <vector>

// "breaks: phase2-max (warning), sjw (error), sample-point (note)", or "keeps every rule".
std::string FindingsInShort(const Findings& findings);

// "sample point 87.5 % instead of 62.5 %", then the tolerance and, with a nominal rate, the
// bit-rate error, each only where the two differ as shown: `chosen` against `other`.
std::vector<std::string> DifferenceLines(const BitTimingProperties& chosen, const BitTimingProperties& other);
