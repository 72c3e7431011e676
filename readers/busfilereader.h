// A bus description as people write it, in TOML: the bit rate, the cable, and its nodes, each an
// AT91 node (its clock, and its CAN_BR when it is already in the field) or another controller
// with a fixed timing in quanta. Every key names its unit.
#pragma once

#include "bus/busjudgement.h"

#include <string>
#include <string_view>

// `name` is the file's name, for the messages. Throws InputError "FILE:LINE:COLUMN: what is
// wrong and what is expected" for a missing or unknown key, a wrong type, a value out of range, a
// node that is neither kind or both, two nodes of one name, or none.
BusDescription ReadBusDescription(std::string_view text, const std::string& name);

// The same for a file; one that cannot be read is an InputError with its name and the reason.
BusDescription ReadBusFile(const std::string& path);
