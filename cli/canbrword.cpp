/*
 * Unpacks a CAN_BR word and gathers independent complaints about it; a bad word is still decoded
 * in full, and one word can earn several.
 */
#include "cli/canbrword.h"

#include "calc/canbrregister.h"
#include "text/report.h"

DecodedCanBr DecodeCanBr(std::uint32_t word) {
    const CanBrFields fields = UnpackCanBr(word);
    DecodedCanBr decoded{{fields.Brp, fields.Prop, fields.Phase1, fields.Phase2, fields.Sjw}, fields.Smp, {}};
    if (const std::uint32_t reserved = word & CanBrReservedBits; reserved != 0)
        decoded.Problems.push_back("Reserved bits " + CanBrText(reserved) +
                                   " are set; the controller expects them to be 0.");
    // The field holds the count less one, so 0 means a single cycle; the word 0 fails here and for
    // PHASE2.
    if (decoded.Fields.Brp == 0)
        decoded.Problems.push_back("BRP is 0; a time quantum needs at least 2 main-clock cycles.");
    if (decoded.Fields.Phase2 == 0)
        decoded.Problems.push_back("PHASE2 is 0; phase segment 2 needs at least 2 quanta.");
    return decoded;
}
