#include "cli/tool.h"

#include "cli/calculatecommand.h"
#include "cli/completion.h"
#include "cli/invocation.h"
#include "cli/numberranges.h"
#include "cli/options.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"
#include "readers/inputerror.h"
#include "search/rankkey.h"
#include "text/fixedtext.h"
#include "text/nearestword.h"
#include "text/quotedtext.h"
#include "timing/kernellimits.h"
#include "timing/samplepointtarget.h"
#include "timing/timingchecks.h"
#include "writers/outputformat.h"
#include "writers/outputstream.h"
#include "writers/remark.h"
#include "writers/texttable.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The help footer, around the ranges, which come from where the options take them.
constexpr const char* FooterSyntax =
    R"(Numbers are decimal, or hexadecimal after $, x or 0x; --baud, --cable-delay and
--sample-point take decimals too (--baud 83.333 is 83333 bit/s). --mck, --baud
and --dist take comma-separated items, each a value, a range A..B or a stepped
range A..B:STEP (--baud 10..1000:10,125); a repeated option adds to the list.
Every combination is computed, clock outermost, then bit rate, then length.
auto, manual and table compute as the window does, in whole kbit/s.)";

constexpr std::size_t HelpColumns = 80;

// `text` broken at its spaces after `lead`, each line after the first indented by `indent`.
std::string Paragraph(std::string_view lead, std::string_view text, std::size_t indent, std::size_t columns) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, space - at));
        at = space + 1;
    }
    return WrappedUnits(words, indent, columns, lead);
}

// The delays the checks assume unless told otherwise, the AT91 datasheet's example.
std::string FooterDelays() {
    const std::string node = std::to_string(DefaultNodeDelayNs) + " ns";
    const std::string cable = FixedText(DefaultCableDelayTenthsNsPerM / 10.0, 1) + " ns/m";
    return "\n\n" +
           Paragraph(
               "",
               "Delays: the checks assume a loop delay of " + node +
                   " per node (transmitter plus receiver; an isolator counts twice, on TXD and RXD) and " +
                   cable +
                   " of cable, the AT91 datasheet's example, unless --node-delay and --cable-delay say "
                   "otherwise. auto, manual and table compute PROPAG with the window's " +
                   node + " and " + cable +
                   " whatever the options say; only the checks use them. ISO 11898-2 transceivers take "
                   "up to 255 ns, and CiA DS 102's length table assumes 5 ns/m with 210 to 450 ns.",
               0, HelpColumns) +
           "\nFormats:\n";
}

// What each format writes, as the help says it; its name is the format's own.
std::string_view FormatDescription(OutputFormat format) {
    switch (format) {
    case OutputFormat::Text:
        return "auto and manual: the calculator window's report, line for line, with the checks on stderr as "
               "\"at91canbr: warning: ...\"; with several combinations each block is headed \"# mck=... "
               "baud=... dist=...\"";
    case OutputFormat::Json:
        return "JSON Lines, one object per combination, with the checks of each configuration; at91canbr(1) "
               "lists the keys";
    case OutputFormat::C:
        return "one #define per combination, each finding a comment above it";
    case OutputFormat::Svg:
        return "manual, recommend, decode and network: the bit drawn to scale, with the sample point, the "
               "round trip and the findings (network: every node's bit, --curves the trades); simulate: "
               "the worst sample's timeline; one to stdout, or one file each with --output DIR";
    case OutputFormat::Ip:
        return "auto, manual, recommend and decode (with --mck): the command line that sets the timing of a "
               "Linux interface (--interface, default can0): ip link set can0 type can tq T prop-seg P "
               "phase-seg1 A phase-seg2 B sjw S triple-sampling on|off; the interface must be down when it "
               "is "
               "applied. Where no whole-ns tq gives the BRP back (some clocks above 1 GHz) it names bitrate "
               "and "
               "sample-point instead, and the kernel chooses its own split; network writes one line per node "
               "whose controller has a driver (AT91, SJA1000, M_CAN), on the interface its file names";
    case OutputFormat::Networkd:
        break;
    }
    return "the same as a systemd-networkd .network file: [Match] Name= and [CAN] TimeQuantaNSec=, "
           "PropagationSegment=, PhaseBufferSegment1=, PhaseBufferSegment2=, SyncJumpWidth=, "
           "TripleSampling=yes|no; one timing for one interface, so one combination and one rank; with "
           "--output "
           "DIR it is DIR/80-<interface>.network";
}

// Every format under its name, then the limits of the kernel's driver, as the driver's record
// holds them.
std::string FooterFormats() {
    constexpr std::size_t Indent = 8;
    std::string text;
    for (const OutputFormat format : AllOutputFormats) {
        std::string lead = "  " + OutputFormatName(format) + "  ";
        if (lead.size() < Indent)
            lead.resize(Indent, ' ');
        text += Paragraph(lead, FormatDescription(format), Indent, HelpColumns);
    }
    const auto range = [](unsigned min, unsigned max) {
        return std::to_string(min) + ".." + std::to_string(max);
    };
    std::string drivers;
    for (const KernelBitTimingLimits* d : AllDrivers)
        drivers += std::string(drivers.empty() ? "" : ", ") + d->Name + " (tseg1 " +
                   range(d->Tseg1Min, d->Tseg1Max) + ", tseg2 " + range(d->Tseg2Min, d->Tseg2Max) +
                   ", sjw 1.." + std::to_string(d->SjwMax) + ", brp " + range(d->BrpMin, d->BrpMax) +
                   (d->ClockDivider > 1 ? " of the clock / " + std::to_string(d->ClockDivider) : "") + ")";
    return text +
           Paragraph(
               "  ",
               "ip and networkd write the findings to stderr and judge the kernel's driver: " + drivers +
                   "; kernels from 6.3 on: sjw within both phase segments. What it refuses is an "
                   "error, said in a comment above the line, which is still written; a "
                   "controller with one TSEG1 field is written with prop-seg 1.",
               2, HelpColumns);
}

constexpr const char* FooterAfterKernelLimits =
    R"(network FILE judges a bus of several nodes described in TOML (see the manual
page and /usr/share/doc/at91cancalc/examples/): AT91 nodes, other controllers by
their quanta or their SJA1000, bxCAN or M_CAN register, every node's round trip,
every receiver against every transmitter (|e_T - e_R| + osc_T + osc_R <= 2 x
tol_R, CAN 2.0 / ISO 11898-1), and a register chosen for each node that gives
its clock but not its register, of any controller; a given register with an
error of its own names the one that would keep its rules (would-work).
decode --from-ip FILE|- reads `ip -details -json link show`, every link or one,
and judges the timing each at91_can, sja1000 and m_can interface runs with, by
its controller's rules (a CAN FD link's nominal timing), skipping the other
links, and CAN links of other drivers, with a note; each link's ip and networkd
lines name that link (several links in networkd need --output DIR, a file each),
and --interface renames a dump's one link. Its bitrate is the rate the kernel
reached, so the rate checks need --baud: one rate, a link's own as LINK=KBITS,
or both (--baud 500 --baud can1=250).
Text always writes "." as the decimal separator. decode and recommend draw the
bit as text too, and table --diagram draws every valid count.

Checks (every configuration shown, every decoded word; decode checks the rate
with --baud and the propagation with --mck and --dist):
)";

// The definitions, the first of which names the sample-point targets where they are defined.
constexpr const char* FooterSamplePoint =
    "(1 + (Prop+1) + (Phase1+1)) / quanta; the band is 75..90 % at every rate, and the targets are CiA DS "
    "102's: ";

constexpr const char* FooterDefinitions =
    R"(  bit rate      Mck / ((Brp+1) x quanta); its error is relative to KBITS x 1000
  tolerance     the least of min(PS1, PS2) / (2 x (13 x quanta - PS2)) and
                SJW / (20 x quanta) (CAN 2.0 / ISO 11898-1), and (PS2 - 1 +
                trip) / (24 x quanta), trip the round trip of two nodes side
                by side (their loop delays) in quanta: the phase error counts
                in whole quanta, so a resynchronised bit may begin a quantum
                early. PS1, PS2, SJW in quanta; what one node may deviate in
                all, its bit-rate error and its oscillator (--osc-ppm)
  round trip    2 x (cable delay x length + loop delay of a node), over
                before the sample point; what PROPAG does not cover comes out
                of PHASE1 (Bosch, ISO 11898-1): need = ceil(round trip / tq),
                PS1_eff = PS1 - max(0, need - PROP)
  on the bus    the tolerance with PS1_eff in place of PS1, 0 when PS1_eff <= 0
                (round-trip): what the rate rules, the oscillator budget and
                recommend's ranking use; works_up_to_m is the longest bus on
                which no rule that depends on the length breaks
)";

// recommend's order, from the ranking itself.
std::string FooterRanking() {
    return std::string(
               "recommend searches the whole register for configurations with no error and no warning "
               "and ranks them: ") +
           RankingText() +
           "; the target is --sample-point, else CiA DS 102's for the rate. It lists one configuration for "
           "each "
           "timing (BRP, quanta and sample point); --quants N keeps to N quanta per bit. Where nothing "
           "qualifies it says what would: the nearest whole rates, the longest bus, the largest oscillator "
           "deviation. --controller sja1000, bxcan or mcan with --clock HZ searches that controller's "
           "register within its limits, ranked the same way, and writes its own register words.";
}

constexpr const char* FooterRest = R"(
Exit status: 0 when every combination gave a configuration; 1 when any gave
"No good result", an "Error: " line, no recommendation or a decoded word with
an error, and with --strict also any error or warning; 2 for a usage error or
an input it cannot take; 3 when the output could not be written; 4 when the
system had no more memory to give.

Examples:
  at91canbr manual --quants 16 --mck 48000000 --baud 500 --dist 20
  at91canbr recommend --mck 48000000 --baud 1000,500,250,125 --format c
  at91canbr recommend --mck 48000000 --baud 83.333 --osc-ppm 100
  at91canbr table --mck 48000000 --baud 500
  at91canbr decode 0x00053255 --mck 48000000 --baud 500)";

// "  error    quanta        8 to 25 quanta per bit (AT91 datasheet)", one rule a line, from the
// rules themselves, the summary wrapped under itself.
std::string ChecksParagraph(std::size_t columns) {
    constexpr std::size_t Indent = 25;
    std::string text;
    for (std::size_t i = 0; i < RuleCount; ++i) {
        if (!JudgesAWordAlone(static_cast<Rule>(i)))
            continue;
        const RuleInfo info = InfoOf(static_cast<Rule>(i));
        std::string lead = "  " + std::string(SeverityName(info.Level));
        lead.resize(11, ' ');
        lead += info.Id;
        lead.resize(Indent, ' ');
        text += Paragraph(lead, info.Summary, Indent, columns);
    }
    return text;
}

std::string Footer() {
    return std::string(FooterSyntax) + "\n" + RangesParagraph(HelpColumns) + FooterDelays() +
           FooterFormats() + FooterAfterKernelLimits + ChecksParagraph(HelpColumns) + "\nDefinitions:\n" +
           Paragraph("  sample point  ", std::string(FooterSamplePoint) + SamplePointTargetsText(), 16,
                     HelpColumns) +
           FooterDefinitions + "\n" + Paragraph("", FooterRanking(), 0, HelpColumns) + FooterRest;
}

// "; did you mean --mck?" for the first unexpected word near an option or a subcommand: of the
// tool's options and every subcommand's, whether set up for this run or not.
std::string Suggestion(std::string_view message, const CLI::App& tool) {
    std::vector<std::string> options, commands;
    for (const CLI::Option* option : tool.get_options())
        for (const std::string& name : option->get_lnames())
            options.push_back("--" + name);
    // The shared options too, set up for this run or not.
    CLI::App every;
    std::ostringstream unused;
    Invocation scratch({unused, unused});
    AddSharedOptions(every, scratch, OptionsWanted{});
    for (const CLI::Option* option : every.get_options())
        for (const std::string& name : option->get_lnames())
            options.push_back("--" + name);
    // The tool's own flags, which it sets up only where a word asks for them.
    options.insert(options.end(), {"--help", "--version"});
    for (const Subcommand* command : AllSubcommands()) {
        commands.emplace_back(command->Name);
        for (const OwnedOption* option : command->Options)
            options.emplace_back(option->Name);
    }
    std::string_view words = message.substr(std::min(message.size(), message.find(": ") + 2));
    while (!words.empty()) {
        const std::size_t space = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, std::min(space, words.find('=')));
        if (const std::optional<std::string> meant =
                NearestWord(word, word.rfind("--", 0) == 0 ? options : commands))
            return "; did you mean " + *meant + "?";
        words.remove_prefix(std::min(words.size(), space + 1));
    }
    return {};
}

int Run(int argc, const char* const* argv, Invocation& run) {
    CLI::App tool{"Computes and checks the CAN_BR baud-rate register of the AT91 CAN controller.",
                  "at91canbr"};
    tool.get_formatter()->column_width(28);
    tool.require_subcommand(0, 1);
    // Setting up options and subcommands is most of what a run costs: only what the command line
    // can use is set up. The completion scripts are written from every definition, and the help
    // lists every subcommand.
    const CommandWords words(argv + std::min(argc, 1), argv + argc);
    const bool everyCommand = Mentions(words, "--completion");
    // -h may stand in a cluster of short options, as "-he".
    const bool shortHelp = std::any_of(words.begin(), words.end(), [](std::string_view word) {
        return word.size() > 1 && word[0] == '-' && word[1] != '-' &&
               word.find('h') != std::string_view::npos;
    });
    const bool listed = everyCommand || shortHelp || Mentions(words, "--help");
    if (listed) // only a help text shows it
        tool.footer(Footer());
    else // no word asks for help: the subcommands need no help flag of their own
        tool.set_help_flag();
    if (listed || Mentions(words, "--version"))
        tool.set_version_flag("--version", std::string("at91canbr ") + AT91_VERSION);
    // The tool takes the shared options that stand before the subcommand, or all of them where
    // it is the automatic mode itself.
    const auto commandWord = std::find_if(words.begin(), words.end(), [](std::string_view word) {
        return std::any_of(AllSubcommands().begin(), AllSubcommands().end(),
                           [word](const Subcommand* command) { return word == command->Name; });
    });
    run.Wanted = {words, listed};
    AddSharedOptions(tool, run, {words.first(static_cast<std::size_t>(commandWord - words.begin())), listed});
    AddToolLevelOptions(tool, run, words, everyCommand, listed);
    // The packages' shell completion, written at build time from these very definitions.
    std::string completion;
    if (everyCommand)
        tool.add_option("--completion", completion)->check(CLI::IsMember({"bash", "fish", "zsh"}))->group("");
    for (const Subcommand* command : AllSubcommands()) {
        const bool named = Mentions(words, command->Name);
        if (!named && !listed)
            continue;
        CLI::App* self = tool.add_subcommand(command->Name, command->Description);
        self->fallthrough();
        self->footer("Run at91canbr --help for the number syntax, ranges, formats, checks and exit\nstatus.");
        if (named || everyCommand)
            command->SetUp(*self, run);
    }
    // Without a subcommand the tool is the window's Auto Calculate.
    tool.callback([&] {
        if (!completion.empty())
            run.Io.Out << (completion == "bash"  ? BashCompletion(tool)
                           : completion == "zsh" ? ZshCompletion(tool)
                                                 : FishCompletion(tool));
        else if (tool.get_subcommands().empty())
            RunAutomaticChoice(run);
    });

    try {
        tool.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return tool.exit(done, run.Io.Out, run.Io.Err);
    } catch (const CLI::ExtrasError& error) {
        // The words that were not expected, cut as every value quoted in a message is.
        const std::string_view message = error.what();
        const std::size_t extras = std::min(message.size(), message.find(": ") + 2);
        run.Io.Err << Remark(EscapedText(message.substr(0, extras)) + QuotedText(message.substr(extras)) +
                             Suggestion(error.what(), tool))
                   << "\nRun with --help for more information.\n";
        return 2;
    } catch (const CLI::ParseError& error) {
        run.Io.Err << Remark(EscapedText(error.what())) << "\nRun with --help for more information.\n";
        return 2;
    }
    return run.Status;
}

// A usage error, or a file that the tool cannot take: said on stderr, exit status 2.
int Refused(Streams streams, const std::exception& error) {
    streams.Err << Remark(error.what()) << '\n';
    return 2;
}

} // namespace

int RunTool(int argc, const char* const* argv, Streams streams) {
    int status = 0;
    try {
        Invocation run(streams);
        status = Run(argc, argv, run);
        streams.Out.flush();
        CheckWritten(streams.Out);
    } catch (const UsageError& error) {
        status = Refused(streams, error);
    } catch (const InputError& error) {
        status = Refused(streams, error);
    } catch (const OutputFailure& failure) {
        streams.Err << Remark("cannot write output: " +
                              (failure.Reason.empty() ? WriteFailureReason(streams.Out) : failure.Reason))
                    << '\n';
        status = 3;
    } catch (const std::bad_alloc&) {
        // Said without building anything more: the memory that is left may not hold a message.
        streams.Err << "at91canbr: out of memory\n";
        status = OutOfMemoryStatus;
    }
    // A finding that cannot be written is lost output as much as a result is: exit 3, which
    // outranks 1. A usage error stays 2, said or not.
    streams.Err.flush();
    if (!streams.Err && status != 2)
        status = 3;
    return status;
}
