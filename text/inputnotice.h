// The sentence that says a field was not read as typed: its text is not a whole number, so the
// field computes with its default. Nothing is computed silently with a value nobody typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `Baud, kbit/s: "500.5" is not a whole number; computed with 200.` `field` is the field's
// label without its colon, `typed` its text as it stands (UTF-8).
std::string UnreadFieldNotice(std::string_view field, std::string_view typed, std::int64_t used);

// `Main clock, Hz: 99999999999 is outside 0..4294967295`: the error box's text for a field whose
// integer the field cannot hold. Such a text is ASCII (an integer after leading spaces); the
// spaces are left out and a text longer than 40 characters is cut there, with an ellipsis.
std::string OutOfRangeNotice(std::string_view field, std::string_view typed, std::uint32_t max);
