// A value from the command line, repeated in a message so that it cannot harm the terminal.
#pragma once

#include <string>
#include <string_view>

// `text` with control characters, DEL and bytes that are not valid UTF-8 written as \xNN and a
// backslash as \\.
std::string EscapedText(std::string_view text);

// Whether `text` is all characters a person reads: valid UTF-8 with no control character (below
// 0x20, DEL, U+0080..U+009F), so that it can go anywhere a name goes without escaping lines or a
// terminal's state.
bool PrintableText(std::string_view text);

// EscapedText, cut after 60 characters with "...": a value quoted in a message.
std::string QuotedText(std::string_view text);
