// The one walk over the AT91 register's configurations near a bit rate: cycle counts per bit
// nearest the ideal first, each split into quanta of BRP + 1 cycles, each bit of quanta split into
// segments the fields hold. Every search that ranks configurations walks here.
#pragma once

#include "calc/at91limits.h"
#include "calc/canbrregister.h"
#include "timing/ratebudget.h"
#include "timing/timingchecks.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// The register's reach in main-clock cycles per bit: 8 quanta of 2 cycles to 25 of 128.
constexpr std::uint32_t MinCyclesPerBit = At91Limits.MinQuanta * At91Limits.MinCyclesPerQuantum;
constexpr std::uint32_t MaxCyclesPerBit = At91Limits.MaxQuanta * At91Limits.MaxCyclesPerQuantum;

// No split of the register tolerates more than about 1.66 % (13 quanta, phase segments of 6 and
// SJW 4); a bit rate further off than this fraction can never pass the rate rules, so the search
// stops there. A test checks the bound against every split.
constexpr std::uint32_t SearchBoundDenominator = 50; // 1/50 = 2 %

// Cycle counts per bit in the order of their distance from the ideal Mck / nominal, nearest
// first: two runs outward from the ideal, merged by exact comparison of the rate errors.
class CyclesByRateError {
  public:
    CyclesByRateError(std::uint32_t mck, std::uint32_t nominal) : ClockHz(mck), NominalBitRate(nominal) {
        const std::uint64_t below = ClockHz / NominalBitRate;
        Down = static_cast<std::int64_t>(std::min<std::uint64_t>(below, MaxCyclesPerBit));
        Up = static_cast<std::int64_t>(std::max<std::uint64_t>(below + 1, MinCyclesPerBit));
    }

    // The next count, or 0 when every count of the register has been given.
    std::uint32_t Next() {
        const bool downLeft = Down >= MinCyclesPerBit, upLeft = Up <= MaxCyclesPerBit;
        if (!downLeft && !upLeft)
            return 0;
        const bool takeDown =
            downLeft && (!upLeft || !Less(Fraction{RateDistance(Up), static_cast<std::uint64_t>(Up)},
                                          Fraction{RateDistance(Down), static_cast<std::uint64_t>(Down)}));
        return static_cast<std::uint32_t>(takeDown ? Down-- : Up++);
    }

    std::uint64_t RateDistance(std::int64_t cycles) const {
        return RateErrorOf(ClockHz, NominalBitRate, static_cast<std::uint64_t>(cycles)).Distance();
    }
    // Beyond the search bound: no tolerance reaches this rate error.
    bool OutOfReach(std::uint32_t cycles) const {
        return RateDistance(cycles) * SearchBoundDenominator > NominalBitRate * cycles;
    }
    // Beyond half the search bound: no configuration's error leaves half its tolerance.
    bool BeyondHalfTheReach(std::uint32_t cycles) const {
        return 2 * RateDistance(cycles) * SearchBoundDenominator > NominalBitRate * cycles;
    }

  private:
    std::uint32_t ClockHz;
    std::uint64_t NominalBitRate;
    std::int64_t Down, Up;
};

// The register fields of BRP `brp` and the segments and SJW given in quanta, as the register
// holds them: each count less one.
constexpr CanBrFields FieldsOf(std::uint32_t brp, std::uint32_t prop, std::uint32_t phase1,
                               std::uint32_t phase2, std::uint32_t sjw) {
    return {static_cast<std::uint8_t>(brp),        static_cast<std::uint8_t>(prop - 1),
            static_cast<std::uint8_t>(phase1 - 1), static_cast<std::uint8_t>(phase2 - 1),
            static_cast<std::uint8_t>(sjw - 1),    false};
}

// Calls visit(quanta, brp) for each way the register splits `cycles` into quanta of BRP + 1, of
// `only` quanta when it is given.
template <typename Visit>
void ForEachQuantum(std::uint64_t cycles, std::optional<std::uint8_t> only, Visit visit) {
    for (std::uint32_t quanta = At91Limits.MinQuanta; quanta <= At91Limits.MaxQuanta; ++quanta) {
        if (cycles % quanta != 0 || (only && *only != quanta))
            continue;
        const std::uint64_t perQuantum = cycles / quanta;
        if (perQuantum >= At91Limits.MinCyclesPerQuantum && perQuantum <= At91Limits.MaxCyclesPerQuantum)
            visit(quanta, static_cast<std::uint32_t>(perQuantum - 1));
    }
}

// Calls visit(prop, phase1, phase2) for each split of `quanta` into segments the fields hold,
// with phase segment 2 at least the information processing time.
template <typename Visit> void ForEachSplit(std::uint32_t quanta, Visit visit) {
    for (std::uint32_t prop = At91Limits.MinPropQuanta; prop <= At91Limits.MaxPropQuanta; ++prop)
        for (std::uint32_t phase1 = At91Limits.MinPhase1Quanta;
             phase1 <= At91Limits.MaxPhase1Quanta &&
             At91Limits.SyncQuanta + prop + phase1 + At91Limits.MinPhase2Quanta <= quanta;
             ++phase1) {
            const std::uint32_t phase2 = quanta - At91Limits.SyncQuanta - prop - phase1;
            if (phase2 <= At91Limits.MaxPhase2Quanta)
                visit(prop, phase1, phase2);
        }
}

// Calls visit(fields) for every split of every quantum within the search bound of `nominal` at
// `mck`, nearest rate first, each with the largest SJW its phase segments allow.
template <typename Visit>
void ForEachNearConfiguration(std::uint32_t mck, std::uint32_t nominal, std::optional<std::uint8_t> only,
                              Visit visit) {
    CyclesByRateError walk(mck, nominal);
    for (std::uint32_t cycles = walk.Next(); cycles != 0 && !walk.OutOfReach(cycles); cycles = walk.Next())
        ForEachQuantum(cycles, only, [&](std::uint32_t quanta, std::uint32_t brp) {
            ForEachSplit(quanta, [&](std::uint32_t prop, std::uint32_t phase1, std::uint32_t phase2) {
                visit(FieldsOf(brp, prop, phase1, phase2, LargestSjwOf(phase1, phase2)));
            });
        });
}
