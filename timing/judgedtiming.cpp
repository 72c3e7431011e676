#include "timing/judgedtiming.h"

JudgedTiming Judge(std::uint32_t word, const BusConditions& bus) {
    JudgedTiming judged{word, DescribeTiming(word, bus), {}};
    judged.Checks = CheckTiming(judged.Properties);
    return judged;
}

std::string WorksUpToText(const JudgedTiming& judged, std::string_view oscillatorHint) {
    const BusConditions& bus = judged.Properties.Bus;
    const auto length = [](std::optional<std::uint16_t> m) {
        return m ? std::to_string(*m) + " m" : std::string("none");
    };
    std::string text = "works up to " + length(judged.LongestBusM());
    if (LoopDelaysNs(bus) != 2 * SlowestTransceiverDelayNs)
        text += " at the delays used; " + length(judged.LongestBusAtSlowestM()) + " at " +
                std::to_string(SlowestTransceiverDelayNs) + " ns per node (ISO 11898-2's longest)";
    if (!bus.OscillatorPpm)
        text += ", with an exact oscillator" + std::string(oscillatorHint);
    return text;
}
