/*
 * Judges a register word under given bus conditions, and puts into words the bus length that the
 * resulting timing works up to.
 */
#include "timing/judgedtiming.h"

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus) {
    // The checks start empty because they are computed from the properties stored here.
    JudgedTiming judged{word, DescribeTiming(word, bus), {}};
    judged.Checks = CheckTiming(judged.Properties);
    return judged;
}

namespace {

std::string LengthText(std::optional<std::uint16_t> m) {
    // An empty length reads "none", but 0 still reads "0 m".
    return m ? std::to_string(*m) + " m" : std::string("none");
}

} // namespace

std::string AtSlowestTransceiversText(std::optional<std::uint16_t> atSlowest, bool someLonger) {
    // The leading space lets this follow a length directly: "40 m at the delays used; none at
    // ...".
    return " at the delays used; " + LengthText(atSlowest) + " at " +
           std::to_string(SlowestTransceiverDelayNs) + " ns per node" +
           (someLonger ? ", or a node's own where longer" : "") + " (ISO 11898-2's longest)";
}

std::string WorksUpToText(const BitTimingProperties& bit, std::optional<std::uint16_t> works,
                          std::string_view oscillatorHint) {
    const BusConditions& bus = bit.Bus;
    std::string text = "works up to " + LengthText(works);
    // A longer delay alone adds no second length; some delay must be shorter.
    if (const DelaysAgainstSlowest delays = CompareWithSlowest(bus); delays.SomeShorter)
        text += AtSlowestTransceiversText(LongestBusAtSlowestM(bit), delays.SomeLonger);
    if (!bus.OscillatorPpm)
        text += ", with an exact oscillator" + std::string(oscillatorHint);
    return text;
}
