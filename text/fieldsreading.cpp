/*
 * Reads the three texts in one pass, then takes one of two ways: a refusal that returns at once,
 * or an input with notices for the defaulted fields.
 */
#include "text/fieldsreading.h"

#include "text/inputnotice.h"

namespace {

std::uint32_t ValueOf(const CanBitInput& input, InputField field) {
    switch (field) {
    case InputField::Dist:
        return input.Dist;
    case InputField::Baud:
        return input.Baud;
    case InputField::Mck:
        break;
    }
    return input.Mck;
}

} // namespace

FieldsReading ReadFields(const TypedFields& typed) {
    const auto& [dist, baud, mck] = typed.Texts;
    const InputReading reading = ReadCanBitInput(dist, baud, mck);
    FieldsReading read;
    if (reading.OutOfRange) {
        // The enumerator doubles as index, so Texts and Labels must stay in InputField order.
        const auto field = static_cast<std::size_t>(*reading.OutOfRange);
        read.Refused = reading.OutOfRange;
        read.Refusal =
            OutOfRangeNotice(typed.Labels[field], typed.Texts[field], InputFieldMax(*read.Refused));
        // Input and Notices stay empty here, even when another field fell back to its default.
        return read;
    }
    read.Input = reading.Input;
    for (std::size_t field = 0; field < typed.Texts.size(); ++field)
        if (reading.Defaulted[field])
            read.Notices.push_back(UnreadFieldNotice(typed.Labels[field], typed.Texts[field],
                                                     ValueOf(reading.Input, static_cast<InputField>(field))));
    return read;
}
