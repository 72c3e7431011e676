// A Linux network interface's name, which the ip output puts into a command line.
#pragma once

#include <string_view>

// The interface a timing is set on unless another is named.
constexpr std::string_view DefaultInterface = "can0";

// 1 to 15 characters, none that a shell or ip(8) would take for something else: letters, digits,
// '.', '_' and '-', and not "." or "..".
bool IsSafeInterfaceName(std::string_view name);

// The rule in words, for the messages that refuse a name.
constexpr std::string_view InterfaceNameRule =
    "a Linux interface name: 1 to 15 letters, digits, '.', '_' or '-'";
