// One clock, bit rate and length that a front end computes for, and the names it goes by.
#pragma once

#include "calc/canbittiming.h"
#include "calc/controllers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The window's bit rate is in kbit/s, the tool's in bit/s.
constexpr std::uint32_t BitsPerKilobit = 1000;

struct Combination {
    std::uint32_t Mck;     // Hz
    std::uint32_t BitRate; // bit/s
    std::uint16_t Dist;    // m
};

// Which inputs of a run take several values: a name that must stay unique across the run's
// combinations carries them.
struct VaryingInputs {
    bool Clock = false;
    bool Length = false;
};

// The combination as the window's input record; its bit rate is a whole number of kbit/s.
CanBitInput WindowInput(const Combination& combination);

// The window's input record as a combination.
Combination CombinationOf(const CanBitInput& input);

// "mck=47923200 baud=500 dist=20", "baud=83.333": names one combination among several.
std::string CombinationName(const Combination& combination);

// "48000000 Hz, 500 kbit/s, 20 m": the combination in the comments of C output and in titles.
std::string CombinationSetting(const Combination& combination);

// A #define name that stays unique across the combinations: CAN_BR_500KBPS, or CAN_BR_83333BPS
// for a rate that is not a whole number of kbit/s; the clock and the length join the bit rate
// when they vary. Another controller's register words take their own names: BTR0_500KBPS.
std::string DefineName(const Combination& combination, VaryingInputs varying,
                       std::string_view registerName = "CAN_BR");

// The file name of a picture, without extension: "can_br_48000000hz_500kbps_20m" of a
// combination, "can_br_0x00053255_48000000hz" of a register at its clock, each word after its
// name ("btr0_0x01_btr1_0x9C_16000000hz"), "can_br_0x00053255" of a register alone.
std::string PictureName(const Combination& combination);
std::string PictureName(const ControllerDescriptor& controller, const RegisterWords& words,
                        std::optional<std::uint32_t> clockHz);
