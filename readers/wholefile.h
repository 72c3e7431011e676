// A file read whole, before anything is written about it.
#pragma once

#include <string>

// Throws InputError with the file's name and the system's reason when it cannot be read.
std::string ReadWholeFile(const std::string& path);
