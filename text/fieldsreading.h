// The window's three fields read once, for the window and the page alike: the input computed
// with and a notice for each field that computes with its default, or the refusal of a field
// whose integer the field cannot hold.
#pragma once

#include "calc/canbittiming.h"
#include "text/inputtexts.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In InputField order, UTF-8: the texts as typed, and the labels without their colons.
struct TypedFields {
    std::array<std::string_view, 3> Texts;
    std::array<std::string_view, 3> Labels;
};

struct FieldsReading {
    std::optional<CanBitInput> Input; // what is computed with; empty when a field is refused
    // One a field that is not a whole number, in field order, naming the value really used:
    // `Main clock, Hz: "abc" is not a whole number; computed with 47923200.`
    std::vector<std::string> Notices;
    std::optional<InputField> Refused; // the first field whose integer it cannot hold
    std::string Refusal;               // then the error box's message, without its full stop
};

FieldsReading ReadFields(const TypedFields& typed);
