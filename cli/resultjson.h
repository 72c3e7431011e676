// The JSON members of a configuration, each key written here and nowhere else.
#pragma once

#include "calc/canbittiming.h"
#include "cli/json.h"
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

// mck, baud, dist: the combination a result is for.
JsonObject InputJson(const CanBitInput& input);

// quants, the register fields, can_br, the properties (null where the bus leaves them unknown),
// max_dist_m and the checks array of {id, severity, message}.
void AddTimingJson(JsonObject& json, std::uint32_t word, const BitTimingProperties& timing,
                   const Findings& findings, const BusConditions& bus);

// error and error_percent: the calculation's own time-quantum error.
void AddQuantumErrorJson(JsonObject& json, float error);
