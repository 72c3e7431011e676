// at91canbr: the AT91 CAN bit-timing calculator on the command line.
#include "cli/tool.h"
#include "writers/outputstream.h"

#include <unistd.h>

int main(int argc, char** argv) {
    // Both streams buffered: stderr too carries a line per finding, and a write per piece of a
    // line would cost more than the calculation.
    FdStreamBuf standardOutput(STDOUT_FILENO), standardError(STDERR_FILENO);
    std::ostream out(&standardOutput), err(&standardError);
    return RunTool(argc, argv, {out, err, isatty(STDERR_FILENO) == 1});
}
