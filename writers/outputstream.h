// Standard output as the tool writes it: buffered, and able to say why a write failed.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// A stream buffer over a file descriptor that keeps the errno of the write that failed.
class FdStreamBuf : public std::streambuf {
  public:
    explicit FdStreamBuf(int fd) : Fd(fd) { setp(Buffer, Buffer + sizeof Buffer); }
    ~FdStreamBuf() override { sync(); }

    int Error() const { return WriteErrno; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool Drain();
    int Fd;
    int WriteErrno = 0;
    char Buffer[1 << 14];
};

// Thrown when the output fails, so that a closed pipe or a full disk ends the run at once.
struct OutputFailure {
    std::string Reason; // empty: ask WriteFailureReason
};

// Throws OutputFailure when a write to `out` has failed.
void CheckWritten(std::ostream& out);

// Why writing to `out` failed: the system's reason when it writes to a file descriptor.
std::string WriteFailureReason(const std::ostream& out);
