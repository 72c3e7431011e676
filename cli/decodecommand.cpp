// decode: a CAN_BR word's fields, what they mean and the rules they break; or the timing each
// Linux CAN interface runs with, read from `ip -details -json link show`.
#include "cli/numberoptions.h"
#include "cli/resultsink.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"
#include "readers/iplinkreader.h"
#include "readers/wholefile.h"
#include "text/interfacename.h"
#include "text/quantitytext.h"
#include "text/quotedtext.h"
#include "timing/timingchecks.h"
#include "writers/remark.h"

#include <algorithm>

namespace {

// Each is empty when not given: the checks that need it are left out.
std::optional<std::uint32_t> SingleValue(const NumberList& list, const char* name) {
    if (list.Empty())
        return std::nullopt;
    // Several counts values and keeps repeats, so 500,500 is refused just as 125..500 is, while
    // 500..500 holds a single value and passes.
    if (list.Several())
        throw UsageError(std::string("decode takes one ") + name);
    return list.First();
}

// The lines for Linux name each link's own interface, so its name goes into a command line: it
// must be one a shell and ip(8) take as a name. --interface renames the one link there is.
void CheckLinuxNames(const std::vector<IpLink>& links, bool renamed) {
    if (renamed && links.size() > 1) {
        std::string names;
        for (const IpLink& link : links)
            names += (names.empty() ? "" : ", ") + QuotedText(link.Name);
        throw UsageError("--interface renames the lines of one link, and the dump names its " +
                         std::to_string(links.size()) + " links (" + names + "): leave --interface out");
    }
    // At most one link is left at this point and --interface takes the place of its name, so the
    // name in the dump need not pass the check below.
    if (renamed)
        return;
    // One unusable name rejects the whole dump. RunDecode calls this before it creates the writer,
    // so no link's result has been handed on by then.
    for (const IpLink& link : links)
        if (!IsSafeInterfaceName(link.Name))
            throw UsageError("--from-ip: the link " + QuotedText(link.Name) +
                             " cannot go into a command line: " + "its name is not " +
                             std::string(InterfaceNameRule) + "; --interface names it");
}

// The nominal rate a link is judged at: its own --baud NAME=KBITS, else a bare --baud, else none.
std::optional<std::uint32_t> RateOf(const IpLink& link, std::optional<std::uint32_t> forAll,
                                    const std::vector<std::pair<std::string, std::uint32_t>>& named) {
    std::optional<std::uint32_t> rate = forAll;
    // A link's own rate beats the bare one wherever the two stood on the line. The loop runs to
    // the end, so the last entry for a name counts: can0=250 followed by can0=500 judges can0 at
    // 500 kbit/s.
    for (const auto& [name, own] : named)
        if (name == link.Name)
            rate = own;
    return rate;
}

// Decodes either one word, once for each clock given, or each CAN link of a dump at that link's
// own clock. Both routes build a DecodeResult per case and pass it to a ResultSink, whose Finish
// supplies the exit status. Wrong combinations of options throw a UsageError before a writer
// exists.
int RunDecode(Invocation& run) {
    const OutputFormat format = StartRun(run, DecodeCommand);
    // Equal answers mean that both sources were given or neither was, so one comparison refuses
    // both cases.
    if (run.Word.has_value() == run.FromIp.has_value())
        throw UsageError("decode takes a WORD or --from-ip FILE, one of the two");
    const std::optional<std::uint32_t> bitRate = SingleValue(run.Lists.Bauds, "--baud");
    const std::optional<std::uint32_t> dist = SingleValue(run.Lists.Dists, "--dist");
    // BusConditions holds the length in 16 bits. The cast keeps the value only while the range
    // behind --dist stays within 65535.
    const std::optional<std::uint16_t> length =
        dist ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*dist)) : std::nullopt;
    const bool forLinux = format == OutputFormat::Ip || format == OutputFormat::Networkd;

    if (run.FromIp) {
        if (!run.Lists.Mcks.Empty())
            throw UsageError("--from-ip takes the clock from the interface: decode --from-ip has no --mck");
        const IpLinks dump = ReadIpLinks(ReadWholeFile(*run.FromIp), "--from-ip");
        const std::vector<IpLink>& links = dump.Can;
        // A misspelt name would otherwise go unnoticed: RateOf would match no link with it, and
        // the link that was meant would be judged at the bare rate or at none.
        for (const std::pair<std::string, std::uint32_t>& named : run.LinkBauds)
            if (std::none_of(links.begin(), links.end(),
                             [&](const IpLink& link) { return link.Name == named.first; }))
                throw UsageError("--baud " + QuotedText(named.first) + "=" + KilobitsText(named.second) +
                                 ": the dump has no link of that name to judge");
        if (forLinux)
            CheckLinuxNames(links, run.Interface.has_value());
        // Skipped entries get a note here and no result, yet they count towards naming the
        // results. One CAN link beside one skipped entry gives 1 + 1 > 1, so its result carries
        // its name, while the flag for lines per link counts the CAN links alone.
        for (const std::string& skipped : dump.Skipped)
            run.Io.Err << Remark(FindingLine(Severity::Note, {}, {}, "skipped " + skipped)) << '\n';
        // Each result is named after its link where the dump holds more than one; each link's
        // lines are for that link.
        const auto writer =
            WriterForRun(format, run, links.size() + dump.Skipped.size() > 1, links.size() > 1, true);
        ResultSink sink(*writer, run.Io.Out);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const IpLink& link = links[i];
            const std::optional<std::uint32_t> rate = RateOf(link, bitRate, run.LinkBauds);
            // The descriptor is recognised by its address, so the reader has to hand out
            // At91Descriptor itself and not a copy. An AT91 link needs at least one word, as
            // Words[0] is read unchecked, and its clock travels in the bus conditions. Other
            // controllers get all their words and the clock as an argument of its own, with the
            // clock in the bus conditions left empty.
            DecodeResult result =
                link.Controller == &At91Descriptor
                    ? DecodeWord(Judge(link.Words[0], run.CheckedBus(link.Clock, rate, length)), run.Strict)
                    : DecodeRegister(*link.Controller, link.Words, link.Clock,
                                     run.CheckedBus(std::nullopt, rate, length), run.Strict);
            // The decoding calls are not told which link the words came from, so the link's name
            // and driver are filled in afterwards.
            result.Source = link.Name;
            result.Driver = link.Driver;
            if (link.Fd)
                result.Remarks.push_back(FindingLine(
                    Severity::Note, "can-fd", link.Name,
                    "a CAN FD link: its nominal timing is judged as classical CAN's; its data phase, and "
                    "what the bit-rate switch adds to the nominal phase, are not judged"));
            // The reached rate follows from the very timing being judged. Using it as the nominal
            // rate would compare the timing with itself and hide any rate error, so the rate stays
            // empty and a remark says why.
            if (!rate)
                result.Remarks.push_back(FindingLine(Severity::Note, {}, {},
                                                     "rate checks skipped: " + link.Name +
                                                         " reports the rate the kernel reached, " +
                                                         std::to_string(link.ReachedBitRate) +
                                                         " bit/s, not the one asked for; --baud gives the "
                                                         "nominal rate"));
            sink.Take(link.Name, i == 0, result);
        }
        return sink.Finish();
    }

    // A quantum in nanoseconds is (Brp + 1) / Mck, which the word alone cannot give: Brp = 5 means
    // 125 ns at 48 MHz but 250 ns at 24 MHz.
    if (forLinux && run.Lists.Mcks.Empty())
        throw UsageError("decode --format " + OutputFormatName(format) +
                         " needs --mck: ip and systemd-networkd take "
                         "the quantum in ns");
    // One set of conditions serves all clocks. It starts without a clock, and the loop below
    // changes only Mck between two decodings.
    BusConditions bus = run.CheckedBus(std::nullopt, bitRate, length);
    const bool severalClocks = run.Lists.Mcks.Several();
    const auto writer = WriterForRun(format, run, severalClocks, severalClocks);
    ResultSink sink(*writer, run.Io.Out);
    // Captures bus by reference, so each call judges the word at the clock set just before it. The
    // label stays empty when there is no clock to tell results apart.
    auto decode = [&](bool first) {
        sink.Take(bus.Mck ? "mck=" + std::to_string(*bus.Mck) : "", first,
                  DecodeWord(Judge(*run.Word, bus), run.Strict));
    };
    // ForEach visits nothing on an empty list, so a word without a clock needs this call of its
    // own to be decoded at all.
    if (run.Lists.Mcks.Empty()) {
        decode(true);
    } else {
        bool first = true;
        run.Lists.Mcks.ForEach([&](std::uint32_t mck) {
            bus.Mck = mck;
            decode(first);
            first = false;
        });
    }
    return sink.Finish();
}

constexpr OutputFormat DecodeFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::Svg,
                                          OutputFormat::Ip, OutputFormat::Networkd};
constexpr const OwnedOption* DecodeOptions[] = {&OutputOption, &InterfaceOption, &FromIpOption};

} // namespace

// RunDecode and the lambda both name this object. That works without a capture because it has
// namespace scope, and RunDecode can use it ahead of this definition through its earlier
// declaration.
const Subcommand DecodeCommand{"decode", "a CAN_BR word's fields, meaning and checks", DecodeOptions,
                               DecodeFormats, [](CLI::App& self, Invocation& run) {
                                   // WORD is not marked as required, since --from-ip can stand in
                                   // for it; RunDecode checks that exactly one of them is there.
                                   AddCommandOptions(self, run, DecodeCommand);
                                   AddWordOption(
                                       self, "WORD", [&run](std::uint32_t word) { run.Word = word; },
                                       run.Io.Err, "the register word")
                                       ->type_name("NUMBER");
                                   // CLI11 callbacks return nothing, so the exit status is left in
                                   // the Invocation. The callback holds run by reference, so run
                                   // must outlive the parsing.
                                   self.callback([&run] { run.Status = RunDecode(run); });
                               }};
