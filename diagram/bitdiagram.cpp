#include "diagram/bitdiagram.h"

BitDiagram DiagramOf(const BitTimingProperties& t, const BusConditions& bus) {
    return {{{{'S', "SYNC", 1},
              {'P', "PROP", t.PropQuanta},
              {'1', "PHASE1", t.Phase1Quanta},
              {'2', "PHASE2", t.Phase2Quanta}}},
            t.Quanta,
            1 + t.PropQuanta + t.Phase1Quanta,
            t.SamplePoint,
            t.Fields.Smp,
            t.QuantumNs,
            t.PropSegmentNs,
            t.RoundTripNs,
            bus.Dist};
}
