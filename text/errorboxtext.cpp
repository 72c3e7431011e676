#include "text/errorboxtext.h"

std::string ErrorBoxText(std::string message) {
    // A character beyond ASCII ends in a byte above 0x7F, so it too is above the full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}
