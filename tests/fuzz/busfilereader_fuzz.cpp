// Any bytes as a bus description: a bus, or a message that names the file, line and column; never
// a crash. A bus that reads is judged too.
#include "readers/busfilereader.h"
#include "readers/inputerror.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const BusDescription bus =
            ReadBusDescription(std::string_view(reinterpret_cast<const char*>(data), size), "bus.toml");
        if (bus.Nodes.empty() || bus.Nodes.size() > 64)
            return 0; // judging hundreds of nodes tells nothing more
        JudgeBus(bus);
    } catch (const InputError& error) {
        if (std::string_view(error.what()).rfind("bus.toml:", 0) != 0)
            std::abort();
    }
    return 0;
}
