/*
 * Puts a separator before each name, and since the first-name case is tested first, a lone name
 * never gets `last`.
 */
#include "text/listtext.h"

std::string ListText(const std::vector<std::string>& names, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0                  ? ""
                 : i + 1 == names.size() ? " " + std::string(last) + " "
                                         : std::string(", ")) +
                names[i];
    return text;
}
