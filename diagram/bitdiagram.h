// The bit drawn as engineers draw it: the synchronisation quantum, the propagation segment and
// the two phase segments, the sample point, and the bus round trip against the propagation
// segment. Built from the properties the engineering layer computed, never computed again.
#pragma once

#include "timing/bittimingproperties.h"

#include <array>
#include <optional>

struct DiagramSegment {
    char Mark;        // what fills its cells in the text diagram: S, P, 1, 2
    const char* Name; // SYNC, PROP, PHASE1, PHASE2
    unsigned Quanta;
};

struct BitDiagram {
    std::array<DiagramSegment, 4> Segments;
    unsigned Quanta;
    unsigned QuantaBeforeSample; // the sample point lies after this many quanta
    double SamplePoint;          // fraction of the bit
    bool SampledThrice;          // SMP
    std::optional<double> QuantumNs;
    std::optional<double> PropSegmentNs;
    std::optional<double> RoundTripNs; // with the length it is for
    std::optional<std::uint16_t> Dist;
};

BitDiagram DiagramOf(const BitTimingProperties& timing, const BusConditions& bus);
