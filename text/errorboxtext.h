// The text an error box shows for a message, in the window and on the web page alike.
#pragma once

#include <string>

// The message with a full stop appended when it is not empty and does not already end in a
// character at or below the full stop (such as a full stop, comma or space). UTF-8.
std::string ErrorBoxText(std::string message);
