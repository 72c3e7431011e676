/*
 * Turns a judged bit timing into the numbers a Linux CAN driver counts in and words each limit
 * they break. A driver is looked up by controller or by name, and its limits feed both
 * KernelTimingOf and KernelLimitFindings. The first fills a KernelTiming, which the second then
 * checks. Nothing here keeps state between calls.
 */
#include "timing/kernellimits.h"

#include <algorithm>

const KernelBitTimingLimits* DriverOf(Controller controller) {
    for (const KernelBitTimingLimits* driver : AllDrivers)
        if (driver->Kind == controller)
            return driver;
    return nullptr;
}

// "m_can" gives the limits for cores from 3.1 on, as AllDrivers leaves MCan30Driver out.
const KernelBitTimingLimits* DriverNamed(std::string_view name) {
    for (const KernelBitTimingLimits* driver : AllDrivers)
        if (driver->Name == name)
            return driver;
    return nullptr;
}

KernelTiming KernelTimingOf(const KernelBitTimingLimits& driver, const BitTimingProperties& t) {
    // Dividing both by the same divider keeps the quantum: on sja1000, 4 cycles of 16 MHz become 2
    // of 8 MHz. The bit must have a clock.
    const std::uint32_t clock = *t.Bit.ClockHz / driver.ClockDivider,
                        brp = t.Bit.CyclesPerQuantum / driver.ClockDivider;
    const unsigned prop = t.Bit.Prop ? *t.Bit.Prop : IsoMinPropQuanta;
    // Tseg1 must be at least prop, or the unsigned difference wraps.
    return {clock,        brp,      WholeNanosecondQuantum(clock, brp), prop, t.Bit.Tseg1 - prop,
            t.Bit.Phase2, t.Bit.Sjw};
}

std::vector<std::string> KernelLimitFindings(const KernelBitTimingLimits& driver, const KernelTiming& t) {
    std::vector<std::string> findings;
    auto outside = [&](const std::string& what, unsigned value, unsigned min, unsigned max) {
        if (value < min || value > max)
            findings.push_back(what + " of " + std::to_string(value) + " is outside the " + driver.Name +
                               " driver's " + std::to_string(min) + ".." + std::to_string(max) +
                               ": the kernel refuses it.");
    };
    const bool at91 = driver.Kind == Controller::At91;
    outside(at91 ? "tseg1 (PROP + PHASE1)" : "tseg1", t.Prop + t.Phase1, driver.Tseg1Min, driver.Tseg1Max);
    outside(at91 ? "tseg2 (PHASE2)" : "tseg2", t.Phase2, driver.Tseg2Min, driver.Tseg2Max);
    outside("sjw", t.Sjw, 1, driver.SjwMax);
    outside("brp", t.Brp, driver.BrpMin, driver.BrpMax);
    // Linux 6.3 (can: dev: can_fixup_bittiming()): SJW longer than a phase segment is an error.
    if (t.Sjw > std::min(t.Phase1, t.Phase2)) {
        const std::string phase1 = "phase-seg1 " + std::to_string(t.Phase1),
                          phase2 = "phase-seg2 " + std::to_string(t.Phase2);
        const std::string longer = t.Sjw > t.Phase1 && t.Sjw > t.Phase2 ? phase1 + " and " + phase2
                                   : t.Sjw > t.Phase1                   ? phase1
                                                                        : phase2;
        findings.push_back("sjw of " + std::to_string(t.Sjw) + " is longer than " + longer +
                           ": kernels from 6.3 on refuse it.");
    }
    return findings;
}

std::uint64_t KernelPrescaler(std::uint32_t mck, std::uint64_t quantumNs) {
    // Adding one less than half makes an exact half round down.
    return (std::uint64_t{mck} * quantumNs + 500000000U - 1) / 1000000000U;
}

std::optional<std::uint32_t> WholeNanosecondQuantum(std::uint32_t mck, std::uint32_t cyclesPerQuantum) {
    const std::uint64_t below = std::uint64_t{cyclesPerQuantum} * 1000000000U / mck;
    // The rounded-down quantum may miss: 3 cycles at 800 MHz last 3.75 ns, where 3 ns gives back 2
    // but 4 ns gives 3. A quantum under 1 ns starts at 0, which is skipped.
    for (const std::uint64_t quantumNs : {below, below + 1})
        if (quantumNs > 0 && KernelPrescaler(mck, quantumNs) == cyclesPerQuantum)
            return static_cast<std::uint32_t>(quantumNs);
    return std::nullopt;
}
