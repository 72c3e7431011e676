// One bit as a controller sets it, whatever the controller: the record the judgement of every bit
// reads. A register's words decode into it through their controller's descriptor; a node given in
// quanta writes it directly.
#pragma once

#include "calc/controllers.h"

#include <cstdint>
#include <optional>
#include <span>

struct BitRecord {
    Controller Kind = Controller::Fixed;
    unsigned Tseg1 = 0;                     // the propagation and phase segment 1 together, in quanta
    std::optional<unsigned> Prop{};         // where the register splits TSEG1 into PROP and PHASE1
    unsigned Phase2 = 0, Sjw = 0;           // in quanta
    std::int32_t RateErrorPpm = 0;          // without a clock: its own bit-rate error, as given
    std::optional<std::uint32_t> ClockHz{}; // the clock the register counts, which sets the bit-rate error
    std::uint32_t CyclesPerQuantum = 1;     // of that clock
    std::uint32_t UnusedBits = 0;           // set bits of the register that no field uses
    bool ThreeSamples = false;              // SJA1000 SAM, AT91 SMP: each bit sampled three times
    bool LoopBack = false;                  // bxCAN LBKM: it receives what it sends, not the bus
    bool Silent = false;                    // bxCAN SILM: it never drives the bus, nor acknowledges
};

// Its quanta: synchronisation, TSEG1 and phase segment 2.
constexpr unsigned QuantaOf(const BitRecord& bit) { return At91Limits.SyncQuanta + bit.Tseg1 + bit.Phase2; }

// A bit given in quanta: PROP and PHASE1, or where `prop` is empty one TSEG1.
constexpr BitRecord BitInQuanta(std::optional<unsigned> prop, unsigned tseg1, unsigned phase2, unsigned sjw,
                                std::int32_t rateErrorPpm = 0) {
    return {.Kind = Controller::Fixed,
            .Tseg1 = tseg1,
            .Prop = prop,
            .Phase2 = phase2,
            .Sjw = sjw,
            .RateErrorPpm = rateErrorPpm};
}

// The bit a controller's register words set, at `clockHz` where it is known.
constexpr BitRecord BitOfRegister(const ControllerDescriptor& controller,
                                  std::span<const std::uint32_t> words,
                                  std::optional<std::uint32_t> clockHz) {
    const DecodedRegister decoded = CountsOf(controller, words);
    BitRecord bit{.Kind = controller.Kind,
                  .Tseg1 = decoded.Tseg1,
                  .Phase2 = decoded.Tseg2,
                  .Sjw = decoded.Sjw,
                  .ClockHz = clockHz,
                  .CyclesPerQuantum = decoded.CyclesPerQuantum};
    if (controller.Prop)
        bit.Prop = controller.Prop->CountOf(words);
    for (std::size_t w = 0; w < controller.WordCount; ++w)
        bit.UnusedBits |= words[w] & controller.Words[w].UnusedBits;
    bit.ThreeSamples = controller.ThreeSamples && controller.ThreeSamples->IsSet(words);
    bit.LoopBack = controller.LoopBack && controller.LoopBack->IsSet(words);
    bit.Silent = controller.Silent && controller.Silent->IsSet(words);
    return bit;
}

// An AT91 CAN_BR word's bit at the main clock `mck`.
constexpr BitRecord BitOfCanBr(std::uint32_t word, std::optional<std::uint32_t> mck) {
    const std::uint32_t words[] = {word, 0};
    return BitOfRegister(At91Descriptor, words, mck);
}

// The same from the word's fields, as a search builds them: read through the descriptor's offsets
// without packing a word, as the search does this for every configuration it weighs.
constexpr BitRecord BitOfFields(const CanBrFields& fields, std::optional<std::uint32_t> mck = std::nullopt) {
    const ControllerDescriptor& at91 = At91Descriptor;
    const unsigned prop = fields.Prop + at91.Prop->Offset;
    return {.Kind = Controller::At91,
            .Tseg1 = prop + fields.Phase1 + at91.Phase1->Offset,
            .Prop = prop,
            .Phase2 = fields.Phase2 + at91.Tseg2.Offset,
            .Sjw = fields.Sjw + at91.Sjw.Offset,
            .ClockHz = mck,
            .CyclesPerQuantum = at91.Prescaler.Scale * (fields.Brp + at91.Prescaler.Offset),
            .ThreeSamples = fields.Smp};
}
