// A configuration described for a person: its fields with the counts they stand for, and what
// they mean on the bus.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <ostream>

// The fields, quanta, sample point and tolerance; with a clock also the quantum, bit rate and
// propagation segment; with a nominal rate the rate error; with a length the round trip. Then the
// bit drawn, and one line a finding: "error: brp: BRP is 0; ...".
void WriteTimingText(std::uint32_t word, const BitTimingProperties& timing, const Findings& findings,
                     const BusConditions& bus, std::ostream& out);
