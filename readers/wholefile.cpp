/*
 * Reads a named file or standard input to its end into one string with plain POSIX calls.
 * ReadWholeFile picks the descriptor and closes only one it opened itself, while ReadDescriptor
 * does the reading for both. A failed system call that ends the read, a directory or too much data
 * leaves as an InputError carrying the name given.
 */
#include "readers/wholefile.h"

#include "readers/inputerror.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error) { return std::string("cannot read it: ") + std::strerror(error); }

// Reads in pieces, whatever the descriptor is: a file, a pipe or a device alike.
std::string ReadDescriptor(int fd, const std::string& name) {
    // A failing fstat is not reported here: the read that follows gives its own reason.
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        // A directory would read as nothing, which would pass for an empty file.
        throw InputError(name, "cannot read it: it is a directory");
    std::string text;
    char piece[65536];
    for (;;) {
        const ssize_t got = read(fd, piece, sizeof piece);
        if (got == 0)
            return text;
        if (got < 0) {
            // A signal interrupted the call before it delivered a byte, so nothing is lost by
            // asking again.
            if (errno == EINTR)
                continue;
            throw InputError(name, Reason(errno));
        }
        // Tested before appending, so the text never grows past the limit: exactly 16 MiB passes,
        // one byte more throws.
        if (text.size() + static_cast<std::size_t>(got) > WholeFileLimitBytes)
            throw InputError(name, "holds more than " + std::to_string(WholeFileLimitBytes >> 20) +
                                       " MiB, more than any input of this tool; it was not read further");
        text.append(piece, static_cast<std::size_t>(got));
    }
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    if (path == "-")
        return ReadDescriptor(STDIN_FILENO, path);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw InputError(path, Reason(errno));
    try {
        std::string text = ReadDescriptor(fd, path);
        close(fd);
        return text;
    } catch (...) {
        close(fd);
        throw;
    }
}
