// Results as the Linux kernel takes them: an `ip link` command line, or a systemd-networkd
// .network file, for the driver of the controller: at91_can, sja1000 or m_can. The findings, and
// what the driver refuses, go to stderr, so that the output can be pasted or piped as it is.
#pragma once

#include "timing/kernellimits.h"
#include "writers/resultwriter.h"

#include <ostream>
#include <set>
#include <string>

class LinuxWriter : public ResultWriter {
  public:
    LinuxWriter(OutputFormat format, const WriterSettings& settings, Streams streams);

    void Heading(const std::string& name, bool first) override;
    void Write(const CalculatedResult& result) override;
    void Write(const RecommendResult& result) override;
    void Write(const RegisterRecommendResult& result) override;
    void Write(const DecodeResult& result) override;
    // ip only: one line per node of a controller with a driver, on the interface its file names.
    void Write(const NetworkResult& result) override;

  private:
    // The interface the lines set: --interface, else the link the result was read from, else the
    // default.
    std::string InterfaceOf(const std::string& source) const;

    // Whose findings a configuration's are: the combination that heads them ("mck=48000000 ...: "),
    // and the node or link they are about, which each finding names after its id.
    struct FindingsOf {
        std::string Combination;
        std::string Node;
    };

    // A register for a driver to set: as one pastes it ("BTR0 0x40 BTR1 0x1C"), its bit and the
    // findings of its own that the lines carry to stderr.
    struct Register {
        const KernelBitTimingLimits& Driver;
        std::string Words;
        const BitTimingProperties& Bit;
        const Findings& Checks;
    };
    static Register At91Register(const JudgedTiming& judged);
    static Register NamedRegister(const KernelBitTimingLimits& driver, const ControllerDescriptor& controller,
                                  const RegisterWords& words, const BitTimingProperties& bit,
                                  const Findings& checks);

    // A combination's ranked registers, `registerAt(i)` the i-th, or the comment that none
    // qualifies and, on stderr, why.
    template <typename RegisterAt>
    void Ranked(const Combination& input, std::size_t count, const std::string& blocked,
                RegisterAt registerAt);

    // One configuration at a clock on `interface`; `setting` says which in the comment above it.
    // With --output, a .network file is 80-<interface>.network there.
    void Configuration(const Register& chosen, const std::string& setting, const FindingsOf& of,
                       const std::string& interface);
    void Lines(std::ostream& out, const Register& chosen, const std::string& setting, const FindingsOf& of,
               const std::string& interface);

    bool Networkd;
    WriterSettings Settings;
    Streams Io;
    std::set<std::string> Written; // in Settings.Folder by this run
};
