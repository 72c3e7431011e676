#include "text/inputnotice.h"

std::string UnreadFieldNotice(std::string_view field, std::string_view typed, std::int64_t used) {
    return std::string(field) + ": \"" + std::string(typed) + "\" is not a whole number; computed with " +
           std::to_string(used) + ".";
}
