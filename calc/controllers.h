// One descriptor per CAN controller the tool knows: its register words, each timing field once as
// its position, width and what its value counts, the limits of each count with their source, and
// the decoding of the words into counts of quanta. The AT91 CAN_BR is one; the SJA1000, bxCAN and
// M_CAN a bus may hold beside it are the others. A node given in quanta names no controller.
#pragma once

#include "calc/at91limits.h"
#include "calc/canbrregister.h"
#include "calc/registerfield.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class Controller { At91, Fixed, Sja1000, BxCan, MCan };

// A register's words as the controller holds them: one or two, the second 0 where there is one.
using RegisterWords = std::array<std::uint32_t, 2>;

// The least and most a count may be, and who says so.
struct CountLimit {
    unsigned Min, Max;
    const char* Source;
};

// A field of a timing register: in which word it stands, where, what its value counts,
// Scale x (value + Offset): quanta, or for the prescaler cycles of the controller's clock; and the
// least and most that count may be.
struct TimingField {
    const char* Name; // as the register's datasheet calls it: "TSEG1"
    std::size_t Word; // of the controller's register words
    RegisterField Bits;
    CountLimit Limit;
    unsigned Offset = 1;
    unsigned Scale = 1;

    // The limit lies within what the field can hold.
    constexpr bool LimitWithinReach() const {
        return Limit.Min >= Scale * Offset && Limit.Min <= Limit.Max &&
               Limit.Max <= Scale * (Bits.Max() + Offset);
    }

    constexpr unsigned CountOf(std::span<const std::uint32_t> words) const {
        return Scale * (Bits.Get(words[Word]) + Offset);
    }
};

// A mode bit of a register word: set, the controller samples three times, or leaves the bus.
struct ModeBit {
    std::size_t Word;
    RegisterField Bit;
    const char* Name; // as the datasheet calls it: "LBKM"

    constexpr bool IsSet(std::span<const std::uint32_t> words) const { return Bit.Get(words[Word]) != 0; }
};

// A register word as the outputs name and write it: "btr1", "BTR1" before its fields' names, two
// hex digits.
struct RegisterWord {
    const char* Name;
    const char* Title; // nullptr: its fields are named alone
    int HexDigits;
    std::uint32_t UnusedBits; // the bits no field uses
};

struct ControllerDescriptor {
    Controller Kind;
    const char* Name;  // as the bus file and the outputs name it: "sja1000"
    const char* Title; // as its maker writes it: "SJA1000"
    std::array<RegisterWord, 2> Words;
    std::size_t WordCount;
    TimingField Prescaler;                       // cycles per quantum
    std::optional<TimingField> Prop{}, Phase1{}; // where the register splits TSEG1 ...
    std::optional<TimingField> Tseg1{};          // ... or holds it in one field
    TimingField Tseg2, Sjw;
    // Phase segment 2 is at least the information processing time, in quanta.
    CountLimit InformationProcessing;
    const char* Tseg1Name = nullptr; // where two fields make TSEG1, what the findings call them together
    std::optional<ModeBit> ThreeSamples{}, LoopBack{}, Silent{};
};

// ISO 11898-1: the information processing time is at most 2 quanta.
constexpr CountLimit IsoInformationProcessing{2, 2, "ISO 11898-1"};

// ISO 11898-1 (and CAN 2.0): a bit of at least 8 quanta, a propagation segment of at least 1.
constexpr unsigned IsoMinQuanta = 8;
constexpr unsigned IsoMinPropQuanta = 1;

// Every field's limit lies within what it holds.
constexpr bool LimitsWithinReach(const ControllerDescriptor& c) {
    const auto within = [](const std::optional<TimingField>& field) {
        return !field || field->LimitWithinReach();
    };
    return c.Prescaler.LimitWithinReach() && within(c.Prop) && within(c.Phase1) && within(c.Tseg1) &&
           c.Tseg2.LimitWithinReach() && c.Sjw.LimitWithinReach() &&
           c.Tseg1.has_value() != c.Prop.has_value() && c.Prop.has_value() == c.Phase1.has_value();
}

// NXP SJA1000 datasheet, bus timing registers BTR0 and BTR1: tq = 2 x (BRP + 1) / the crystal.
constexpr const char* Sja1000Btr0 = "SJA1000 datasheet, BTR0";
constexpr const char* Sja1000Btr1 = "SJA1000 datasheet, BTR1";
inline constexpr ControllerDescriptor Sja1000Descriptor{
    .Kind = Controller::Sja1000,
    .Name = "sja1000",
    .Title = "SJA1000",
    .Words = {{{"btr0", "BTR0", 2, 0}, {"btr1", "BTR1", 2, 0}}},
    .WordCount = 2,
    .Prescaler = {"BRP", 0, {0, 6}, {2, 128, Sja1000Btr0}, 1, 2},
    .Tseg1 = TimingField{"TSEG1", 1, {0, 4}, {1, 16, Sja1000Btr1}},
    .Tseg2 = {"TSEG2", 1, {4, 3}, {1, 8, Sja1000Btr1}},
    .Sjw = {"SJW", 0, {6, 2}, {1, 4, Sja1000Btr0}},
    .InformationProcessing = IsoInformationProcessing,
    .ThreeSamples = ModeBit{1, {7, 1}, "SAM"},
};
static_assert(LimitsWithinReach(Sja1000Descriptor));

constexpr RegisterField BxCanLbkmBit{30, 1}; // loop back: it receives only what it sends itself
constexpr RegisterField BxCanSilmBit{31, 1}; // silent: it receives the bus but never drives it

// ST RM0008, CAN_BTR: tq = (BRP + 1) / the APB clock.
constexpr const char* BxCanBtr = "ST RM0008, CAN_BTR";
inline constexpr ControllerDescriptor BxCanDescriptor{
    .Kind = Controller::BxCan,
    .Name = "bxcan",
    .Title = "bxCAN",
    .Words = {{{"btr", "BTR", 8,
                ~(RegisterField{0, 10}.Mask() | RegisterField{16, 4}.Mask() | RegisterField{20, 3}.Mask() |
                  RegisterField{24, 2}.Mask() | BxCanLbkmBit.Mask() | BxCanSilmBit.Mask())},
               {}}},
    .WordCount = 1,
    .Prescaler = {"BRP", 0, {0, 10}, {1, 1024, BxCanBtr}},
    .Tseg1 = TimingField{"TS1", 0, {16, 4}, {1, 16, BxCanBtr}},
    .Tseg2 = {"TS2", 0, {20, 3}, {1, 8, BxCanBtr}},
    .Sjw = {"SJW", 0, {24, 2}, {1, 4, BxCanBtr}},
    .InformationProcessing = IsoInformationProcessing,
    .LoopBack = ModeBit{0, BxCanLbkmBit, "LBKM"},
    .Silent = ModeBit{0, BxCanSilmBit, "SILM"},
};
static_assert(LimitsWithinReach(BxCanDescriptor));

// Bosch M_CAN user's manual, NBTP: tq = (NBRP + 1) / the CAN clock; bit 7 is reserved, and NTSEG1
// takes 1 to 255.
constexpr const char* MCanNbtp = "Bosch M_CAN user's manual, NBTP";
inline constexpr ControllerDescriptor MCanDescriptor{
    .Kind = Controller::MCan,
    .Name = "mcan",
    .Title = "M_CAN",
    .Words = {{{"nbtp", "NBTP", 8, 1U << 7}, {}}},
    .WordCount = 1,
    .Prescaler = {"NBRP", 0, {16, 9}, {1, 512, MCanNbtp}},
    .Tseg1 = TimingField{"NTSEG1", 0, {8, 8}, {2, 256, MCanNbtp}},
    .Tseg2 = {"NTSEG2", 0, {0, 7}, {1, 128, MCanNbtp}},
    .Sjw = {"NSJW", 0, {25, 7}, {1, 128, MCanNbtp}},
    .InformationProcessing = IsoInformationProcessing,
};
static_assert(LimitsWithinReach(MCanDescriptor));

// AT91 datasheet, CAN Baudrate Register: quanta of BRP + 1 main-clock cycles; its limits are the
// datasheet's, as the calculation keeps them.
constexpr const char* At91Datasheet = "AT91 datasheet";
inline constexpr ControllerDescriptor At91Descriptor{
    .Kind = Controller::At91,
    .Name = "at91",
    .Title = "AT91",
    .Words = {{{"can_br", nullptr, 8, CanBrReservedBits}, {}}},
    .WordCount = 1,
    .Prescaler = {"BRP",
                  0,
                  BrpField,
                  {At91Limits.MinCyclesPerQuantum, At91Limits.MaxCyclesPerQuantum, At91Datasheet}},
    .Prop =
        TimingField{
            "PROPAG", 0, PropField, {At91Limits.MinPropQuanta, At91Limits.MaxPropQuanta, At91Datasheet}},
    .Phase1 = TimingField{"PHASE1",
                          0,
                          Phase1Field,
                          {At91Limits.MinPhase1Quanta, At91Limits.MaxPhase1Quanta, At91Datasheet}},
    .Tseg2 = {"PHASE2",
              0,
              Phase2Field,
              {At91Limits.MinPhase2Quanta, At91Limits.MaxPhase2Quanta, At91Datasheet}},
    .Sjw = {"SJW", 0, SjwField, {1, At91Limits.MaxSjwQuanta, At91Datasheet}},
    .InformationProcessing = {At91Limits.InformationProcessingQuanta, At91Limits.InformationProcessingQuanta,
                              At91Datasheet},
    .Tseg1Name = "PROPAG and PHASE1 together",
    .ThreeSamples = ModeBit{0, SmpField, "SMP"},
};
static_assert(LimitsWithinReach(At91Descriptor));

// The descriptor of a named controller; a node given in quanta has none.
const ControllerDescriptor* DescriptorOf(Controller controller);

// The descriptor the bus file and the outputs name so ("at91", "sja1000", "bxcan", "mcan"); none
// for another name.
const ControllerDescriptor* DescriptorNamed(std::string_view name);

// The quanta before the sample point the register holds, least and most, PROP and PHASE1 together
// where it splits them.
constexpr unsigned ShortestTseg1(const ControllerDescriptor& c) {
    return c.Tseg1 ? c.Tseg1->Limit.Min : c.Prop->Limit.Min + c.Phase1->Limit.Min;
}
constexpr unsigned LongestTseg1(const ControllerDescriptor& c) {
    return c.Tseg1 ? c.Tseg1->Limit.Max : c.Prop->Limit.Max + c.Phase1->Limit.Max;
}

// Phase segment 2 at least the information processing time.
constexpr unsigned ShortestTseg2(const ControllerDescriptor& c) {
    return c.Tseg2.Limit.Min > c.InformationProcessing.Min ? c.Tseg2.Limit.Min : c.InformationProcessing.Min;
}

// The quanta per bit the register's fields allow: the synchronisation quantum, TSEG1 and TSEG2
// within their limits, and at least ISO 11898-1's 8.
constexpr CountLimit QuantaLimit(const ControllerDescriptor& c) {
    const unsigned fewest = At91Limits.SyncQuanta + ShortestTseg1(c) + ShortestTseg2(c);
    return {fewest > IsoMinQuanta ? fewest : IsoMinQuanta,
            At91Limits.SyncQuanta + LongestTseg1(c) + c.Tseg2.Limit.Max, c.Tseg2.Limit.Source};
}
static_assert(QuantaLimit(At91Descriptor).Min == At91Limits.MinQuanta &&
              QuantaLimit(At91Descriptor).Max == At91Limits.MaxQuanta);
static_assert(QuantaLimit(Sja1000Descriptor).Max == 25 && QuantaLimit(MCanDescriptor).Max == 385);

// "BTR1 TSEG1": a field as the findings name it, after its register word where that has a title.
std::string FieldName(const ControllerDescriptor& controller, const TimingField& field);

// What the findings call the quanta before the sample point: TSEG1's field, or the two that make it.
std::string Tseg1Name(const ControllerDescriptor& controller);

// The controller as the bus file and the outputs name it: "at91", "sja1000", "bxcan", "mcan", or
// "fixed" for a node given in quanta.
const char* ControllerName(Controller controller);

// What a register's words hold, in counts: its quanta before and after the sample point (the
// synchronisation quantum aside), its SJW and the cycles of its clock per quantum.
struct DecodedRegister {
    std::uint32_t CyclesPerQuantum;
    unsigned Tseg1, Tseg2, Sjw; // in quanta
};

constexpr DecodedRegister CountsOf(const ControllerDescriptor& controller,
                                   std::span<const std::uint32_t> words) {
    const unsigned tseg1 = controller.Tseg1
                               ? controller.Tseg1->CountOf(words)
                               : controller.Prop->CountOf(words) + controller.Phase1->CountOf(words);
    return {controller.Prescaler.CountOf(words), tseg1, controller.Tseg2.CountOf(words),
            controller.Sjw.CountOf(words)};
}

// The words that hold these counts, the inverse of CountsOf; where the register splits TSEG1,
// `prop` quanta of it are PROP. Each count must lie within its field's limit.
constexpr RegisterWords Encode(const ControllerDescriptor& controller, const DecodedRegister& counts,
                               unsigned prop = 0) {
    RegisterWords words{};
    const auto put = [&](const TimingField& field, unsigned count) {
        words[field.Word] |= field.Bits.Put(count / field.Scale - field.Offset);
    };
    put(controller.Prescaler, counts.CyclesPerQuantum);
    if (controller.Tseg1) {
        put(*controller.Tseg1, counts.Tseg1);
    } else {
        put(*controller.Prop, prop);
        put(*controller.Phase1, counts.Tseg1 - prop);
    }
    put(controller.Tseg2, counts.Tseg2);
    put(controller.Sjw, counts.Sjw);
    return words;
}
