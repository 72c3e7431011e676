/*
 * Turns segment lengths in quanta, or computed timing properties, into one BitDiagram that holds
 * both the numbers and the finished wording. DiagramOf starts from DiagramOfRecord, which picks
 * DiagramOfSegments or DiagramOfTseg1, and the latter reworks the former's result. Only DiagramOf
 * fills in the quantum's length and the round trip.
 */
#include "diagram/bitdiagram.h"

#include "calc/at91limits.h"
#include "text/quantitytext.h"

BitDiagram DiagramOfSegments(unsigned prop, unsigned phase1, unsigned phase2, bool sampledThrice) {
    const unsigned quanta = At91Limits.SyncQuanta + prop + phase1 + phase2;
    const unsigned beforeSample = At91Limits.SyncQuanta + prop + phase1;
    return {{{'S', "SYNC", At91Limits.SyncQuanta},
             {'P', "PROP", prop},
             {'1', "PHASE1", phase1},
             {'2', "PHASE2", phase2}},
            quanta,
            beforeSample,
            "sample point " + PercentText(static_cast<double>(beforeSample) / quanta, 1) +
                (sampledThrice ? ", sampled three times" : ""),
            std::nullopt,
            std::nullopt};
}

BitDiagram DiagramOfTseg1(unsigned tseg1, unsigned phase2, bool sampledThrice) {
    // TSEG1 goes in as phase 1 with PROP zero, so the total and the sample point come out right
    // before one segment replaces the two.
    BitDiagram d = DiagramOfSegments(0, tseg1, phase2, sampledThrice);
    d.Segments = {d.Segments[0], {'T', "TSEG1", tseg1}, d.Segments[3]};
    return d;
}

BitDiagram DiagramOfRecord(const BitRecord& bit) {
    // Tseg1 counts PROP and phase 1 together, so Prop must not exceed it: the unsigned difference
    // would wrap.
    return bit.Prop ? DiagramOfSegments(*bit.Prop, bit.Tseg1 - *bit.Prop, bit.Phase2, bit.ThreeSamples)
                    : DiagramOfTseg1(bit.Tseg1, bit.Phase2, bit.ThreeSamples);
}

BitDiagram DiagramOf(const BitTimingProperties& t) {
    BitDiagram d = DiagramOfRecord(t.Bit);
    d.QuantumNs = t.QuantumNs;
    // Bus.Dist is read unchecked below, so it must be set whenever these three are.
    if (t.QuantumNs && t.RoundTripNs && t.PropSegmentNs) {
        const double spare = *t.PropSegmentNs - *t.RoundTripNs;
        // A round trip exactly as long as the segment still counts as covered.
        const bool covered = spare >= 0;
        const std::string roundTrip = NanosecondsText(*t.RoundTripNs);
        const std::string verdict = "propagation segment " + NanosecondsText(*t.PropSegmentNs) + ": " +
                                    (covered ? "covered, " + NanosecondsText(spare) + " to spare"
                                             : NanosecondsText(-spare) + " short");
        d.RoundTrip = DiagramRoundTrip{*t.RoundTripNs, covered, roundTrip, verdict,
                                       "round trip " + roundTrip + " on " + std::to_string(*t.Bus.Dist) +
                                           " m; " + verdict};
    }
    return d;
}
