// Bit timing of the AT91 CAN controller: the records, and the manual and automatic entries.
//
// The module works on caller-owned records through two module-level "current record" pointers,
// so calls must not overlap; all of them come from one thread.
#pragma once

#include "calc/at91limits.h"

#include <cstdint>
#include <exception>

struct CanBitInput {
    std::uint16_t Dist; // length of the bus, in metres
    std::uint16_t Baud; // wanted bit rate, in kbit/s
    std::uint32_t Mck;  // main clock feeding the CAN controller, in Hz
};

struct CanBitTiming {
    std::uint8_t Brp;    // BRP: main-clock cycles per time quantum, less one
    std::uint8_t Prop;   // PROPAG: quanta of the propagation segment, less one
    std::uint8_t Phase1; // PHASE1: quanta of phase segment 1, less one
    std::uint8_t Phase2; // PHASE2: quanta of phase segment 2, less one
    std::uint8_t Sjw;    // SJW: resynchronisation jump width, less one
    std::uint32_t CanBr; // the packed CAN_BR register word
    float Error;         // relative time-quantum error, (ideal - used) / ideal, as a fraction
    std::uint8_t Quants; // time quanta per bit of this result
};

// The one unguarded fault: a bit rate of 0 divides by zero. Raised with one of the two static
// texts below, the way the floating-point unit would report it.
class FloatingPointFault : public std::exception {
  public:
    explicit FloatingPointFault(const char* message) noexcept : Message(message) {}
    const char* what() const noexcept override { return Message; }

  private:
    const char* Message;
};

inline constexpr const char* DivisionByZeroText = "Floating point division by zero";
inline constexpr const char* InvalidOperationText = "Invalid floating point operation";

// Computes the configuration for `quants` quanta per bit into `result`. Returns nullptr on
// success, else the static text naming the first controller limit broken; after a failure the
// record holds partial values and must not be shown. Throws FloatingPointFault when Baud is 0.
const char* CalcManual(const CanBitInput* input, CanBitTiming* result, std::uint8_t quants);

// Tries every quanta count the controller allows (At91Limits) and leaves the one with the smallest
// |Error| in `result` (the smallest count on a tie). Returns false, leaving leftovers in
// `result`, when no count is valid. Throws FloatingPointFault when Baud is 0.
bool CalcAuto(const CanBitInput* input, CanBitTiming* result);
