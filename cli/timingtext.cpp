/*
 * Prints one configuration as labelled lines, then its drawing and its findings. The optional
 * members of the properties decide which lines appear: a value that could not be derived leaves
 * its line out.
 */
#include "cli/timingtext.h"

#include "cli/findingtext.h"
#include "diagram/textdiagram.h"
#include "text/fixedtext.h"
#include "text/quantitytext.h"
#include "text/report.h"

#include <string>

namespace {

std::string Count(unsigned count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// A field and the count it stands for: "2 (3 quanta)".
std::string Quanta(unsigned field) {
    // Registers hold one less than the count, hence the + 1: field 0 gives "0 (1 quantum)".
    return std::to_string(field) + " (" + Count(field + 1, "quantum", "quanta") + ")";
}

} // namespace

void WriteTimingText(std::uint32_t word, const BitTimingProperties& t, const Findings& findings,
                     const BusConditions& bus, std::ostream& out) {
    const CanBrFields& f = t.Fields;
    // unsigned{} makes the stream print a number even if the field has a character-sized type. A
    // Brp of 5 reads "5 (6 main-clock cycles per quantum)".
    out << "CAN_BR: " << CanBrText(word) << '\n'
        << "BRP: " << unsigned{f.Brp} << " (" << Count(f.Brp + 1U, "main-clock cycle", "main-clock cycles")
        << " per quantum)\n"
        << "PROPAG: " << Quanta(f.Prop) << '\n'
        << "PHASE1: " << Quanta(f.Phase1) << '\n'
        << "PHASE2: " << Quanta(f.Phase2) << '\n'
        << "SJW: " << Quanta(f.Sjw) << '\n'
        << "SMP: " << (f.Smp ? "1 (sampled three times)" : "0 (sampled once)") << '\n'
        << "Quanta per bit: " << t.Quanta << '\n';
    // Only QuantumNs is tested, so BitRate must be set whenever it is.
    if (t.QuantumNs)
        out << "Time quantum: " << FixedText(*t.QuantumNs, 2) << " ns\n"
            << "Bit rate: " << FixedText(*t.BitRate, 1) << " bit/s\n";
    // A rate error implies a nominal rate, so Baud is read untested. It is in kbit/s: 500 prints
    // as 500000 bit/s.
    if (t.BitRateError)
        out << "Bit-rate error: " << PercentText(*t.BitRateError, 2) << " against " << *bus.Baud * 1000U
            << " bit/s\n";
    out << "Sample point: " << PercentText(t.SamplePoint, 1) << '\n'
        << "Oscillator tolerance: " << PercentText(t.Tolerance, 2) << '\n';
    if (t.PropSegmentNs) {
        out << "Propagation segment: " << NanosecondsText(*t.PropSegmentNs) << ", ";
        // A negative length means the segment does not even cover the nodes' own delays; 0 still
        // counts as enough, for 0 m. MaxDistM must be set along with PropSegmentNs.
        if (*t.MaxDistM >= 0)
            out << "enough for " << *t.MaxDistM << " m at " << bus.NodeDelayNs << " ns per node\n";
        else
            out << "not enough for the nodes' own 2 x " << bus.NodeDelayNs << " ns\n";
    }
    // RoundTripNs must come with a bus length, as Dist is not tested.
    if (t.RoundTripNs)
        out << "Round trip: " << NanosecondsText(*t.RoundTripNs) << " on " << *bus.Dist << " m\n";
    out << TextDiagram(DiagramOf(t, bus));
    for (const Rule rule : findings)
        out << FindingLine(rule, t, bus) << '\n';
}
