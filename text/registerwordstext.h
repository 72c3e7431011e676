// A register's words as one pastes them into firmware, each after its name.
#pragma once

#include "calc/controllers.h"

#include <string>

// "BTR0 0x40 BTR1 0x1C", "CAN_BR 0x00051741".
std::string RegisterWordsText(const ControllerDescriptor& controller, const RegisterWords& words);

// The same after its controller's name, "SJA1000 BTR0 0x40 BTR1 0x1C", where the words' names do
// not say it: the AT91's CAN_BR does, "CAN_BR 0x00051741".
std::string NamedRegisterText(const ControllerDescriptor& controller, const RegisterWords& words);
