// Columns a person can read in a terminal.
#pragma once

#include <string>
#include <vector>

// The rows, the first being the heading, as aligned lines: every column but the last is right-
// aligned, the last is left-aligned, columns are two spaces apart and no line ends in spaces.
// Widths count bytes, so cells are expected in ASCII.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);
