/*
 * Finds a format's name by searching the map for its value; no match gives an empty string.
 */
#include "writers/outputformat.h"

std::string OutputFormatName(OutputFormat format) {
    for (const auto& [name, value] : OutputFormatNames)
        if (value == format)
            return name;
    return {};
}
