// Any bytes as a bus description: a bus, or a message that names the file, line and column; never
// a crash. A bus that reads is judged too, and a small one simulated as simulate FILE runs it,
// with the picture of its worst sample.
#include "readers/busfilereader.h"
#include "readers/inputerror.h"
#include "results/results.h"
#include "writers/svgwriter.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const BusDescription bus =
            ReadBusDescription(std::string_view(reinterpret_cast<const char*>(data), size), "bus.toml");
        if (bus.Nodes.empty() || bus.Nodes.size() > 64)
            return 0; // judging hundreds of nodes tells nothing more
        JudgeBus(bus);
        // Every pair of a few nodes; a larger bus only repeats them.
        if (bus.Nodes.size() <= 4) {
            try {
                const SimulateBusResult simulated = SimulateBus(bus, 10);
                std::ostringstream out, remarks;
                SvgWriter({}, {out, remarks}).Write(simulated);
            } catch (const std::range_error&) {
                // clocks that share no time unit the simulation can count in: a usage error
            }
        }
    } catch (const InputError& error) {
        if (std::string_view(error.what()).rfind("bus.toml:", 0) != 0)
            std::abort();
    }
    return 0;
}
