/*
 * Converts a combination to and from the window's input record and builds the names that reports,
 * C defines and picture files use. The record counts in kbit/s and the combination in bit/s, so
 * rates are scaled on the way; the names share RateName, or KilobitsText where a fraction may
 * show.
 */
#include "results/combination.h"

#include "text/quantitytext.h"
#include "text/report.h"

namespace {

// "500KBPS" for whole kbit/s, "83333BPS" otherwise, in the case given.
std::string RateName(std::uint32_t bitRate, bool upper) {
    // Falling back to bit/s keeps close rates apart: 83333 and 83000 would both read 83KBPS if the
    // remainder were dropped.
    const bool whole = bitRate % BitsPerKilobit == 0;
    return std::to_string(whole ? bitRate / BitsPerKilobit : bitRate) +
           (whole ? (upper ? "KBPS" : "kbps") : (upper ? "BPS" : "bps"));
}

} // namespace

CanBitInput WindowInput(const Combination& combination) {
    // The division drops any remainder, 83333 becoming 83, so a caller with such a rate must not
    // come here. The cast keeps 16 bits, which holds up to 65535 kbit/s.
    return {combination.Dist, static_cast<std::uint16_t>(combination.BitRate / BitsPerKilobit),
            combination.Mck};
}

Combination CombinationOf(const CanBitInput& input) {
    return {input.Mck, std::uint32_t{input.Baud} * BitsPerKilobit, input.Dist};
}

std::string CombinationName(const Combination& combination) {
    return "mck=" + std::to_string(combination.Mck) + " baud=" + KilobitsText(combination.BitRate) +
           " dist=" + std::to_string(combination.Dist);
}

std::string CombinationSetting(const Combination& combination) {
    return std::to_string(combination.Mck) + " Hz, " + KilobitsText(combination.BitRate) + " kbit/s, " +
           std::to_string(combination.Dist) + " m";
}

std::string DefineName(const Combination& combination, VaryingInputs varying, std::string_view registerName) {
    std::string name = std::string(registerName) + "_" + RateName(combination.BitRate, true);
    // With both varying, the suffixes follow the rate in a fixed order:
    // CAN_BR_500KBPS_48000000HZ_20M.
    if (varying.Clock)
        name += "_" + std::to_string(combination.Mck) + "HZ";
    if (varying.Length)
        name += "_" + std::to_string(combination.Dist) + "M";
    return name;
}

std::string PictureName(const ControllerDescriptor& controller, const RegisterWords& words,
                        std::optional<std::uint32_t> clockHz) {
    std::string name;
    // Only the controller's first WordCount words enter the name, whatever else the register array
    // holds.
    for (std::size_t w = 0; w < controller.WordCount; ++w)
        name += (w == 0 ? "" : "_") + std::string(controller.Words[w].Name) + "_" +
                HexText(words[w], controller.Words[w].HexDigits);
    return name + (clockHz ? "_" + std::to_string(*clockHz) + "hz" : "");
}

std::string PictureName(const Combination& combination) {
    return "can_br_" + std::to_string(combination.Mck) + "hz_" + RateName(combination.BitRate, false) + "_" +
           std::to_string(combination.Dist) + "m";
}
