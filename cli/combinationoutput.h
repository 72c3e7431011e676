// The parts of one combination's output that several subcommands share.
#pragma once

#include "calc/canbittiming.h"
#include "cli/jsonobject.h"

#include <string>

// "# mck=47923200 baud=500 dist=20": the heading of one combination's block of text.
std::string BlockHeading(const CanBitInput& input);

// The input's three values as the first members of a JSON object.
JsonObject InputJson(const CanBitInput& input);

// A valid configuration's members: the fields, CAN_BR, the error and its analysis.
void AddResultJson(JsonObject& json, const CanBitInput& input, const CanBitTiming& timing);
