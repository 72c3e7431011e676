#include "timing/kernellimits.h"

#include <algorithm>

std::vector<std::string> KernelLimitFindings(const BitTimingProperties& t) {
    const KernelBitTimingLimits& limits = At91CanDriver;
    std::vector<std::string> findings;
    auto outside = [&](const char* what, unsigned value, unsigned min, unsigned max) {
        if (value < min || value > max)
            findings.push_back(std::string(what) + " of " + std::to_string(value) + " is outside the " +
                               limits.Name + " driver's " + std::to_string(min) + ".." + std::to_string(max) +
                               ": the kernel refuses it.");
    };
    outside("tseg1 (PROP + PHASE1)", t.PropQuanta + t.Phase1Quanta, limits.Tseg1Min, limits.Tseg1Max);
    outside("tseg2 (PHASE2)", t.Phase2Quanta, limits.Tseg2Min, limits.Tseg2Max);
    outside("sjw", t.SjwQuanta, 1, limits.SjwMax);
    outside("brp", t.Bit.CyclesPerQuantum, limits.BrpMin, limits.BrpMax);
    // Linux 6.3 (can: dev: can_fixup_bittiming()): SJW longer than a phase segment is an error.
    if (t.SjwQuanta > std::min(t.Phase1Quanta, t.Phase2Quanta))
        findings.push_back("sjw of " + std::to_string(t.SjwQuanta) + " is longer than phase-seg1 " +
                           std::to_string(t.Phase1Quanta) + " or phase-seg2 " +
                           std::to_string(t.Phase2Quanta) + ": kernels from 6.3 on refuse it.");
    return findings;
}

std::uint64_t KernelPrescaler(std::uint32_t mck, std::uint64_t quantumNs) {
    return (std::uint64_t{mck} * quantumNs + 500000000U - 1) / 1000000000U;
}

std::optional<std::uint32_t> WholeNanosecondQuantum(std::uint32_t mck, std::uint32_t cyclesPerQuantum) {
    const std::uint64_t below = std::uint64_t{cyclesPerQuantum} * 1000000000U / mck;
    for (const std::uint64_t quantumNs : {below, below + 1})
        if (quantumNs > 0 && KernelPrescaler(mck, quantumNs) == cyclesPerQuantum)
            return static_cast<std::uint32_t>(quantumNs);
    return std::nullopt;
}
