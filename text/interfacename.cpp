/*
 * Checks length, the two reserved names and each character; 15 characters plus a terminating null
 * fill Linux's 16-byte name field.
 */
#include "text/interfacename.h"

#include <algorithm>
#include <cctype>

bool IsSafeInterfaceName(std::string_view name) {
    return !name.empty() && name.size() <= 15 && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
           });
}
