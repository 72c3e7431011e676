/*
 * Maps byte by byte, so in the C locale a two-byte UTF-8 letter becomes two underscores.
 */
#include "text/identifiertext.h"

#include <cctype>

std::string IdentifierText(std::string_view text) {
    std::string name;
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    return name;
}
