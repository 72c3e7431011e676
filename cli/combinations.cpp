#include "cli/combinations.h"

#include "text/inputtexts.h"

void StartValuesWhereMissing(Combinations& lists) {
    if (lists.Mcks.Empty())
        lists.Mcks.Add(std::to_string(StartMck));
    if (lists.Bauds.Empty())
        lists.Bauds.Add(std::to_string(StartBaud));
    if (lists.Dists.Empty())
        lists.Dists.Add(std::to_string(StartDist));
}

BusConditions BusOf(const CanBitInput& input) { return {input.Mck, input.Baud, input.Dist}; }

std::string CombinationName(const CanBitInput& input) {
    return "mck=" + std::to_string(input.Mck) + " baud=" + std::to_string(input.Baud) +
           " dist=" + std::to_string(input.Dist);
}

std::string BlockHeading(const CanBitInput& input, bool first) {
    return (first ? "# " : "\n# ") + CombinationName(input) + '\n';
}

std::string CombinationSetting(const CanBitInput& input) {
    return std::to_string(input.Mck) + " Hz, " + std::to_string(input.Baud) + " kbit/s, " +
           std::to_string(input.Dist) + " m";
}

std::string DefineName(const CanBitInput& input, const Combinations& combinations) {
    std::string name = "CAN_BR_" + std::to_string(input.Baud) + "KBPS";
    if (combinations.Mcks.Several())
        name += "_" + std::to_string(input.Mck) + "HZ";
    if (combinations.Dists.Several())
        name += "_" + std::to_string(input.Dist) + "M";
    return name;
}

std::string PictureName(const CanBitInput& input) {
    return "can_br_" + std::to_string(input.Mck) + "hz_" + std::to_string(input.Baud) + "kbps_" +
           std::to_string(input.Dist) + "m";
}
