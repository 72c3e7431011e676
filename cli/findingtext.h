// The one sentence of each finding, with the numbers that break the rule.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <string>

std::string FindingSentence(Rule rule, const BitTimingProperties& timing, const BusConditions& bus);

// "warning: sjw: SJW is ...": how stderr and the C comments show a finding.
std::string FindingLine(Rule rule, const BitTimingProperties& timing, const BusConditions& bus);
