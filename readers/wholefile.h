// A file read whole, before anything is written about it, up to a size no real input reaches.
#pragma once

#include <cstddef>
#include <string>

// More than any bus file or `ip -json` dump holds: a device such as /dev/zero, or a pipe that
// never ends, stops here instead of filling the memory.
inline constexpr std::size_t WholeFileLimitBytes = std::size_t{16} << 20;

// The file at `path`, or standard input where `path` is "-". Throws InputError with the file's
// name and the system's reason when it cannot be read, or when it holds more than the limit.
std::string ReadWholeFile(const std::string& path);
