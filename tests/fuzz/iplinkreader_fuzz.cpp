// Any bytes as the output of `ip -details -json link show`: a result, or an input error that says
// where the input breaks; never a crash, and never a register with bits no field uses.
#include "readers/inputerror.h"
#include "readers/iplinkreader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        for (const IpLink& link :
             ReadIpLinks(std::string_view(reinterpret_cast<const char*>(data), size), "--from-ip").Can)
            for (std::size_t w = 0; w < link.Controller->WordCount; ++w)
                if ((link.Words[w] & link.Controller->Words[w].UnusedBits) != 0 || link.Clock == 0)
                    std::abort();
    } catch (const InputError& error) {
        if (std::string_view(error.what()).rfind("--from-ip: ", 0) != 0)
            std::abort();
    }
    return 0;
}
