// Register words as people copy them from a debugger or a datasheet: eight hexadecimal digits,
// without the 0x that the tool's syntax needs to read them as hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Digits that can only be hexadecimal (one of them a letter), at most eight, with no prefix.
bool IsUnprefixedHexadecimal(std::string_view text);

// Eight decimal digits that begin with 0, as a register is shown in hexadecimal.
bool IsPaddedDecimal(std::string_view text);

// "write 0x before it: 0x000B1741"
std::string HexPrefixAdvice(std::string_view text);

// For a padded decimal, which the syntax reads as decimal: "read as decimal 51741 (0x0000CA1D);
// 0x00051741 is the hexadecimal word"; empty for any other text.
std::optional<std::string> PaddedDecimalNote(std::string_view text);
