#include "readers/wholefile.h"

#include "readers/inputerror.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream)
        throw InputError(path, std::string("cannot read it: ") + std::strerror(errno));
    return text.str();
}
