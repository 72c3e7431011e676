// at91canbr: the AT91 CAN bit-timing calculator on the command line.
#include "cli/outputstream.h"
#include "cli/tool.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    FdStreamBuf standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    return RunTool(argc, argv, {out, std::cerr});
}
