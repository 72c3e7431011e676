// The bit drawn as engineers draw it: the synchronisation quantum, the propagation segment and
// the two phase segments, the sample point, and the bus round trip against the propagation
// segment. Built from the properties the engineering layer computed, never computed again, and
// everything a drawing says is decided here, so that the text and the SVG say the same.
#pragma once

#include "timing/bittimingproperties.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DiagramSegment {
    char Mark;        // what fills its cells in the text diagram: S, P, 1, 2, T
    const char* Name; // SYNC, PROP, PHASE1, PHASE2, TSEG1
    unsigned Quanta;
};

// The round trip against the propagation segment, with a clock and a length.
struct DiagramRoundTrip {
    double Ns;
    bool Covered;
    std::string RoundTripText; // "1260.0 ns"
    std::string Verdict;       // "propagation segment 640.0 ns: 620.0 ns short"
    std::string Caption;       // "round trip 1260.0 ns on 100 m; propagation segment ..."
};

struct BitDiagram {
    std::vector<DiagramSegment> Segments; // in the order of the bit
    unsigned Quanta;
    unsigned QuantaBeforeSample; // the sample point lies after this many quanta
    std::string SampleLabel;     // "sample point 68.0 %, sampled three times"
    std::optional<double> QuantumNs;
    std::optional<DiagramRoundTrip> RoundTrip;
};

BitDiagram DiagramOf(const BitTimingProperties& timing);

// The bit of any controller, from its segments in quanta; without a clock, nor a round trip.
BitDiagram DiagramOfSegments(unsigned prop, unsigned phase1, unsigned phase2, bool sampledThrice = false);

// The same for a controller with one TSEG1 field in place of PROP and PHASE1.
BitDiagram DiagramOfTseg1(unsigned tseg1, unsigned phase2, bool sampledThrice = false);

// A bit record's segments, split as its register splits them; without a clock, nor a round trip.
BitDiagram DiagramOfRecord(const BitRecord& bit);
