// A configuration described for a person: its fields with the counts they stand for, and what
// they mean on the bus.
#pragma once

#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <ostream>

// The fields, quanta, sample point and tolerance; with a clock also the quantum, bit rate and
// propagation segment; with a nominal rate the rate error; with a length the round trip.
void WriteTimingText(std::uint32_t word, const BitTimingProperties& timing, const BusConditions& bus,
                     std::ostream& out);

// One line a finding: "error: brp: BRP is 0; ...".
void WriteFindingLines(const Findings& findings, const BitTimingProperties& timing, const BusConditions& bus,
                       std::ostream& out);
