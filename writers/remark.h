// What the tool says on stderr, each line in its name.
#pragma once

#include <string>
#include <string_view>

// "at91canbr: " and the text.
inline std::string Remark(std::string_view text) { return "at91canbr: " + std::string(text); }
