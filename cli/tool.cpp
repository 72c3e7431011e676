#include "cli/tool.h"

#include "cli/calculatecommand.h"
#include "cli/invocation.h"
#include "cli/numberranges.h"
#include "cli/outputstream.h"
#include "cli/quotedtext.h"
#include "cli/remark.h"
#include "cli/subcommand.h"
#include "cli/usageerror.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

// The help footer, around the ranges, which come from where the options take them.
constexpr const char* FooterSyntax =
    R"(Numbers are decimal, or hexadecimal after $, x or 0x. --mck, --baud and --dist
take comma-separated items, each a value, a range A..B or a stepped range
A..B:STEP (--baud 10..1000:10,125); a repeated option adds to the list. Every
combination is computed, clock outermost, then bit rate, then length.)";

constexpr const char* FooterRest = R"(

Formats:
  text  auto and manual: the calculator window's report, line for line, with
        the checks on stderr as "at91canbr: warning: ..."; with several
        combinations each block is headed "# mck=... baud=... dist=..."
  json  JSON Lines, one object per combination: mck, baud, dist, ok, and
        either message or quants, brp, prop, phase1, phase2, sjw, smp, can_br,
        sample_point, tolerance, tq_ns, bitrate, bitrate_error, prop_delay_ns,
        prop_segment_ns, max_dist_m, checks [{id, severity, message}] and, for
        auto, manual and table, the quantum error error and error_percent;
        table: mck, baud, dist, best and rows of these; recommend: ok,
        target_sample_point, node_delay_ns, recommendations, closest, automatic
  c     one #define per combination, each finding a comment above it
  svg   manual, recommend and decode: a picture of the bit to scale, with the
        sample point, the round trip and the findings; one to stdout, or one
        file each with --output DIR
Text always writes "." as the decimal separator. decode and recommend draw the
bit as text too, and table --diagram draws every valid count.

Checks (every configuration shown, every decoded word; decode checks the rate
with --baud and the propagation with --mck and --dist):
  error    quanta        8 to 25 quanta per bit (AT91 datasheet)
  error    brp, phase2   BRP 0; PHASE2 0, shorter than the information
                         processing time of 2 quanta
  error    reserved      reserved bits set
  error    rate          |bit-rate error| > 2 x tolerance: no node at the
                         nominal rate can talk to this one
  warning  rate-margin   |bit-rate error| > tolerance
  warning  sjw           SJW > min(4, PS1, PS2) (CAN 2.0 / ISO 11898-1)
  warning  prop          propagation segment shorter than the round trip
  note     sample-point  sample point outside 75..90 % (CiA 301: 87.5 %)

Definitions:
  sample point  (1 + (Prop+1) + (Phase1+1)) / quanta
  bit rate      Mck / ((Brp+1) x quanta); its error is relative to KBITS x 1000
  tolerance     min(min(PS1, PS2) / (2 x (13 x quanta - PS2)), SJW / (20 x
                quanta)), PS1, PS2 and SJW in quanta (CAN 2.0 / ISO 11898-1)
  round trip    2 x (5.5 ns/m x length + 80 ns, or --node-delay), what the
                propagation segment must cover

recommend searches the whole register for configurations with no error and no
warning and ranks them: smallest |bit-rate error|, sample point nearest the
target (--sample-point, else 75 % above 800 kbit/s, 80 % above 500 kbit/s,
87.5 % otherwise), largest tolerance, largest SJW, then more quanta, a longer
propagation segment, a later sample point.

Exit status: 0 when every combination gave a configuration; 1 when any gave
"No good result", an "Error: " line, no recommendation or a decoded word with
an error, and with --strict also any error or warning; 2 for a usage error;
3 when the output could not be written.

Examples:
  at91canbr manual --quants 16 --mck 48000000 --baud 500 --dist 20
  at91canbr recommend --mck 48000000 --baud 1000,500,250,125 --format c
  at91canbr table --mck 48000000 --baud 500
  at91canbr decode 0x00053255 --mck 48000000 --baud 500)";

constexpr std::size_t HelpColumns = 80;

std::string Footer() { return std::string(FooterSyntax) + "\n" + RangesParagraph(HelpColumns) + FooterRest; }

int Run(int argc, const char* const* argv, Invocation& run) {
    CLI::App tool{"Computes and checks the CAN_BR baud-rate register of the AT91 CAN controller.",
                  "at91canbr"};
    tool.footer(Footer());
    tool.get_formatter()->column_width(28);
    tool.set_version_flag("--version", std::string("at91canbr ") + AT91_VERSION);
    tool.require_subcommand(0, 1);
    AddSharedOptions(tool, run);
    AddToolLevelOptions(tool, run);
    // Every subcommand is known, but only one named on the command line gets its options: setting
    // up options is most of what a run costs, and the others are never parsed.
    const std::span<const char* const> words(argv + std::min(argc, 1), argv + argc);
    for (const Subcommand* command : AllSubcommands()) {
        CLI::App* self = tool.add_subcommand(command->Name, command->Description);
        self->fallthrough();
        self->footer("Run at91canbr --help for the number syntax, ranges, formats, checks and exit\nstatus.");
        if (std::find(words.begin(), words.end(), std::string_view(command->Name)) != words.end())
            command->SetUp(*self, run);
    }
    // Without a subcommand the tool is the window's Auto Calculate.
    tool.callback([&] {
        if (tool.get_subcommands().empty())
            RunAutomaticChoice(run);
    });

    try {
        tool.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return tool.exit(done, run.Io.Out, run.Io.Err);
    } catch (const CLI::ParseError& error) {
        run.Io.Err << Remark(EscapedText(error.what())) << "\nRun with --help for more information.\n";
        return 2;
    }
    return run.Status;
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
        streams.Err << Remark(error.what()) << '\n';
        status = 2;
    } catch (const OutputFailure& failure) {
        streams.Err << Remark("cannot write output: " +
                              (failure.Reason.empty() ? WriteFailureReason(streams.Out) : failure.Reason))
                    << '\n';
        status = 3;
    }
    streams.Err.flush();
    return status;
}
