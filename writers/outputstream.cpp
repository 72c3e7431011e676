/*
 * Buffers output for a file descriptor and keeps the errno of a failed write. Once that is set,
 * overflow and sync fail without writing again, so the first reason survives for
 * WriteFailureReason.
 */
#include "writers/outputstream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool FdStreamBuf::Drain() {
    const char* at = pbase();
    while (at < pptr()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t written = ::write(Fd, at, static_cast<std::size_t>(pptr() - at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in.
            WriteErrno = written < 0 ? errno : EIO;
            setp(Buffer, Buffer + sizeof Buffer);
            return false;
        }
        at += written;
    }
    setp(Buffer, Buffer + sizeof Buffer);
    return true;
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type c) {
    if (WriteErrno != 0 || !Drain())
        return traits_type::eof();
    // Drain has just emptied the buffer, so this sputc has room and cannot call overflow again.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int FdStreamBuf::sync() { return WriteErrno == 0 && Drain() ? 0 : -1; }

std::string WriteFailureReason(const std::ostream& out) {
    if (const auto* buffer = dynamic_cast<const FdStreamBuf*>(out.rdbuf()); buffer && buffer->Error() != 0)
        return std::strerror(buffer->Error());
    return "the output stream failed";
}

void CheckWritten(std::ostream& out) {
    if (!out)
        throw OutputFailure{};
}
