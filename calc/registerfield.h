// A field of a controller's register: its position and width in the word.
#pragma once

#include <cstdint>

struct RegisterField {
    unsigned Shift; // position of the field's lowest bit
    unsigned Width; // bits

    constexpr std::uint32_t Max() const { return (std::uint32_t{1} << Width) - 1; }
    constexpr std::uint32_t Mask() const { return Max() << Shift; }
    constexpr std::uint32_t Get(std::uint32_t word) const { return (word >> Shift) & Max(); }
    constexpr std::uint32_t Put(std::uint32_t value) const { return (value & Max()) << Shift; }
    // `word` with this field holding `value`, its other bits kept.
    constexpr std::uint32_t Set(std::uint32_t word, std::uint32_t value) const {
        return (word & ~Mask()) | Put(value);
    }
};
