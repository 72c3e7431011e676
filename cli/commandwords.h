// The words of a command line, and which options a run sets up from them.
#pragma once

#include <span>
#include <string_view>

// The words of a command line after the program's name.
using CommandWords = std::span<const char* const>;

// Whether `words` hold `name` as a word of its own, or as an option given its value after "=".
bool Mentions(CommandWords words, std::string_view name);

// Setting up an option is most of what a short run costs, and an option the words do not name
// is never parsed: a run sets up only those its words name, or every one (--help, --completion).
struct OptionsWanted {
    CommandWords Words{};
    bool All = true;

    bool operator()(std::string_view name) const { return All || Mentions(Words, name); }
};
