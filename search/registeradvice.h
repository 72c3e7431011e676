// What to paste in place of a register that breaks a rule: the value recommend chooses for the
// same controller, clock and bus, said in one clause.
#pragma once

#include "search/registersearch.h"

#include <string>

// "at its 16000000 Hz clock BTR0 0x40 BTR1 0x1C keeps its own rules: 500 kbit/s exactly at
// 87.5 %", or where nothing qualifies "at its 16000000 Hz clock no value of its register keeps
// every rule at 1000 kbit/s on 200 m".
std::string RegisterThatWouldWork(const RegisterRequest& request);
