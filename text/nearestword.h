// The known word a mistyped one was meant to be: "--mck" for "--mkc", "mck_hz" for "mck_hx".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The first of `known` other than `word` itself within two edits of it, the edits fewer than half
// of the known word's letters; empty where none is.
std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& known);
