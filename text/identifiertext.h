// Names written as C and register names are: in capitals, anything but a letter or digit '_'.
#pragma once

#include <string>
#include <string_view>

// "btr0" -> "BTR0", "front left" -> "FRONT_LEFT".
std::string IdentifierText(std::string_view text);
