// Any bytes as the output of `ip -details -json link show`: a result, or an input error that says
// where the input breaks; never a crash, and never a word the register cannot hold.
#include "calc/canbrregister.h"
#include "readers/inputerror.h"
#include "readers/iplinkreader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        for (const IpLink& link :
             ReadIpLinks(std::string_view(reinterpret_cast<const char*>(data), size), "--from-ip").Can)
            if ((link.Word & CanBrReservedBits) != 0 || link.Clock == 0)
                std::abort();
    } catch (const InputError& error) {
        if (std::string_view(error.what()).rfind("--from-ip: ", 0) != 0)
            std::abort();
    }
    return 0;
}
