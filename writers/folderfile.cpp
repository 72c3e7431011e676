/*
 * Puts one output file in place by writing a temporary file beside it and renaming that over the
 * target. The checks on the name, the folder and what already stands there come first, so a
 * refusal leaves no temporary file behind. The caller's set of names carries over from call to
 * call.
 */
#include "writers/folderfile.h"

#include "text/quotedtext.h"
#include "writers/outputstream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& reason) {
    throw OutputFailure{QuotedText(path.string()) + ": " + reason};
}

// Writes all of `text` to `fd`, false on an error.
bool WriteAll(int fd, std::string_view text) {
    // A write may take part of the text: of 10 bytes with 4 taken, the next round offers 6.
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

void WriteFolderFile(const std::filesystem::path& folder, std::string_view name, std::string_view text,
                     std::set<std::string>& written) {
    const std::filesystem::path file = folder / name;
    // The name is claimed before any writing, so it stays claimed even if this call fails later.
    if (!written.insert(std::string(name)).second)
        Fail(file, "two outputs of this run have this name; nothing is written over the first");
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        Fail(folder, made.message());
    // What stands at the name is replaced only where it is a regular file of its own.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, statusError);
    if (std::filesystem::is_symlink(status))
        Fail(file, "a symbolic link: refused, as writing through it would write elsewhere");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        Fail(file, "not a regular file: refused");
    // mkstemp creates the file exclusively (O_EXCL), so no link planted in the folder is followed.
    std::string temporary = (folder / ("." + std::string(name) + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so the string then holds the real name for rename and
    // unlink.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        Fail(file, std::strerror(errno));
    // umask can be read only by setting it. With 022, the file's mode becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool good = ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, text);
    // Saved now, as close may change errno.
    int error = good ? 0 : errno;
    if (::close(fd) != 0 && good)
        good = false, error = errno;
    if (good && std::rename(temporary.c_str(), file.c_str()) != 0)
        good = false, error = errno;
    if (!good) {
        ::unlink(temporary.c_str());
        Fail(file, std::strerror(error));
    }
}
