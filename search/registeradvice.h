// What to paste in place of a register that breaks a rule: the value nearest it that keeps every
// rule for the same controller, clock and bus, and the value recommend chooses where that differs.
#pragma once

#include "search/registersearch.h"

#include <string>
#include <string_view>

// "at its 16000000 Hz clock BTR0 0x40 BTR1 0x1C keeps its own rules: 500 kbit/s exactly at
// 87.5 %, recommend's choice for the node on this bus." where recommend's choice is also the value
// nearest `given`, the one with the fewest fields changed, mode bits before timing fields; else
// "at its 36000000 Hz clock BTR 0x001C0008, with LBKM changed, keeps its own rules: ...;
// recommend's choice for the node on this bus is BTR 0x011C0008: ...". Where nothing qualifies,
// "at its 16000000 Hz clock no value of its register keeps every rule at 1000 kbit/s on 200 m."
// `choiceOf` says whose choice recommend's is: "for the node on this bus".
std::string RegisterThatWouldWork(const RegisterRequest& request, const RegisterWords& given,
                                  std::string_view choiceOf);
