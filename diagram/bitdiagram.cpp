#include "diagram/bitdiagram.h"

#include "calc/at91limits.h"
#include "text/quantitytext.h"

BitDiagram DiagramOf(const BitTimingProperties& t) {
    BitDiagram d{{{{'S', "SYNC", At91Limits.SyncQuanta},
                   {'P', "PROP", t.PropQuanta},
                   {'1', "PHASE1", t.Phase1Quanta},
                   {'2', "PHASE2", t.Phase2Quanta}}},
                 t.Quanta,
                 QuantaBeforeSample(t.Fields),
                 "sample point " + PercentText(t.SamplePoint, 1) +
                     (t.Fields.Smp ? ", sampled three times" : ""),
                 t.QuantumNs,
                 std::nullopt};
    if (t.QuantumNs && t.RoundTripNs && t.PropSegmentNs) {
        const double spare = *t.PropSegmentNs - *t.RoundTripNs;
        const bool covered = spare >= 0;
        d.RoundTrip = DiagramRoundTrip{*t.RoundTripNs, *t.Bus.Dist, covered, NanosecondsText(*t.RoundTripNs),
                                       "propagation segment " + NanosecondsText(*t.PropSegmentNs) + ": " +
                                           (covered ? "covered, " + NanosecondsText(spare) + " to spare"
                                                    : NanosecondsText(-spare) + " short")};
    }
    return d;
}
