/*
 * Each text goes through ScanInteger and then its own field's range, ending as a value, a default
 * or a refusal. A shared lambda records the last two in the InputReading, so the order of its
 * calls decides which refused field is reported.
 */
#include "text/inputtexts.h"

#include "text/integertext.h"

#include <limits>

namespace {

// The field's value from its text, or nullopt when the integer does not fit.
std::optional<std::uint32_t> ReadField(std::string_view text, InputField field, std::int32_t fallback,
                                       bool& defaulted) {
    const std::optional<IntegerText> scanned = ScanInteger(text);
    defaulted = !scanned;
    if (!scanned)
        return static_cast<std::uint32_t>(fallback);
    // "-0" passes as 0. The scanner's ceiling of 2^40 is above every field's maximum, so a clamped
    // magnitude is still refused.
    if ((scanned->Negative && scanned->Magnitude != 0) || scanned->Magnitude > InputFieldMax(field))
        return std::nullopt;
    return static_cast<std::uint32_t>(scanned->Magnitude);
}

InputReading ReadTexts(std::string_view distText, std::string_view baudText, std::string_view mckText) {
    InputReading reading{};
    auto read = [&reading](std::string_view text, InputField field, std::int32_t fallback) -> std::uint32_t {
        const std::optional<std::uint32_t> value =
            ReadField(text, field, fallback, reading.Defaulted[static_cast<std::size_t>(field)]);
        // Keeps the first refusal; later fields are still read, so their Defaulted flags are set
        // too.
        if (!value && !reading.OutOfRange)
            reading.OutOfRange = field;
        // A refused field holds 0 only as a filler, which is why OutOfRange must be checked before
        // Input is used.
        return value.value_or(0);
    };
    // The cast to 16 bits drops nothing: typed values are already held to InputFieldMax, and the
    // default of 10 fits.
    reading.Input.Dist =
        static_cast<std::uint16_t>(read(distText, InputField::Dist, InputFieldDefault(InputField::Dist)));
    reading.Input.Baud =
        static_cast<std::uint16_t>(read(baudText, InputField::Baud, InputFieldDefault(InputField::Baud)));
    reading.Input.Mck = read(mckText, InputField::Mck, InputFieldDefault(InputField::Mck));
    return reading;
}

} // namespace

std::int32_t InputFieldDefault(InputField field) {
    switch (field) {
    case InputField::Dist:
        return DefaultDist;
    case InputField::Baud:
        return DefaultBaud;
    case InputField::Mck:
        break;
    }
    return DefaultMck;
}

std::uint32_t InputFieldMax(InputField field) {
    switch (field) {
    case InputField::Dist:
        // Taken from the member's type, so the limit follows if that type changes.
        return std::numeric_limits<decltype(CanBitInput::Dist)>::max();
    case InputField::Baud:
        return std::numeric_limits<decltype(CanBitInput::Baud)>::max();
    case InputField::Mck:
        break;
    }
    return std::numeric_limits<decltype(CanBitInput::Mck)>::max();
}

InputReading ReadCanBitInput(std::string_view distText, std::string_view baudText, std::string_view mckText) {
    return ReadTexts(distText, baudText, mckText);
}
