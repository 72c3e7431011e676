#include "readers/wholefile.h"

#include "readers/inputerror.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::string& path) {
    // A directory opens and reads as nothing on Linux, which would pass for an empty file.
    std::error_code unknown;
    if (std::filesystem::is_directory(path, unknown))
        throw InputError(path, "cannot read it: it is a directory");
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream)
        throw InputError(path, std::string("cannot read it: ") + std::strerror(errno));
    return text.str();
}
