#include "timing/cialengths.h"

std::optional<CiaLength> CiaLengthFor(std::uint32_t bitRate) {
    if (bitRate > CiaLengths.front().BitRate)
        return std::nullopt;
    // The slowest listed rate at or above the rate: the table's length holds up to it.
    CiaLength row = CiaLengths.front();
    for (const CiaLength& listed : CiaLengths)
        if (listed.BitRate >= bitRate)
            row = listed;
    return row;
}
