// The bit diagram as plain ASCII lines within 80 columns: two columns a quantum up to 25 quanta, the
// AT91's longest bit; a longer bit of another controller scaled to the line.
#pragma once

#include "diagram/bitdiagram.h"

#include <string>

// One cell a quantum, each segment between bars and labelled by its mark; the sample point marked
// under the bar that ends phase segment 1; with a clock and a length, the round trip drawn to scale
// from the start of the propagation segment, and whether the segment covers it.
std::string TextDiagram(const BitDiagram& diagram);
