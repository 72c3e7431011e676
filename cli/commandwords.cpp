/*
 * Matches whole words or the part before "=": "--mck=5" mentions "--mck", "--mcks" does not.
 */
#include "cli/commandwords.h"

#include <algorithm>

bool Mentions(CommandWords words, std::string_view name) {
    return std::any_of(words.begin(), words.end(), [name](std::string_view word) {
        return word == name ||
               (word.size() > name.size() && word.rfind(name, 0) == 0 && word[name.size()] == '=');
    });
}
