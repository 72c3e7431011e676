// Several names in a sentence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "a", "a and b", "a, b and c", with `last` ("and", "or") before the last name.
std::string ListText(const std::vector<std::string>& names, std::string_view last);
