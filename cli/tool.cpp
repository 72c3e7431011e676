#include "cli/tool.h"

#include "cli/commands.h"
#include "cli/numberlist.h"
#include "cli/outputstream.h"
#include "cli/quotedtext.h"
#include "text/inputtexts.h"
#include "timing/bittimingproperties.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr const char* Footer =
    R"(Numbers are decimal, or hexadecimal after $, x or 0x. --mck, --baud and --dist
take comma-separated items, each a value, a range A..B or a stepped range
A..B:STEP (--baud 10..1000:10,125); a repeated option adds to the list. Every
combination is computed, clock outermost, then bit rate, then length.
Ranges: HZ 1..4294967295, KBITS 1..65535, M 0..65535, N 8..25, NS 0..10000,
PCT 50.0..95.0, COUNT 1..100, WORD 0..0xFFFFFFFF.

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

// What one run was asked for, filled by CLI11's callbacks wherever the options stood.
struct Arguments {
    Combinations Lists;
    OutputFormat Format = OutputFormat::Text;
    bool FormatGiven = false;
    bool Json = false;
    bool Strict = false;
    bool Diagram = false;
    std::string Quants, SamplePoint, NodeDelay, Count, Output, Word;
};

// An option of one subcommand, also known (hidden) to the tool itself, so that it may stand
// before its subcommand and so that giving it elsewhere names where it belongs.
struct OwnedOption {
    const char* Name;
    const char* TypeName;
    const char* Description;
    std::string Shown; // the default --help shows, empty for none
    std::string Arguments::*Value;
    std::vector<std::string_view> Owners; // the subcommands that take it
};

// "manual, recommend and decode".
std::string OwnersText(const OwnedOption& owned) {
    std::string text;
    for (std::size_t i = 0; i < owned.Owners.size(); ++i)
        text += std::string(i == 0                         ? ""
                            : i + 1 == owned.Owners.size() ? " and "
                                                           : ", ") +
                std::string(owned.Owners[i]);
    return text;
}

bool Owns(const OwnedOption& owned, std::string_view command) {
    return std::find(owned.Owners.begin(), owned.Owners.end(), command) != owned.Owners.end();
}

constexpr std::size_t DefaultRecommendCount = 1;

const OwnedOption OwnedOptions[] = {
    {"--quants", "N", "time quanta per bit (required)", "", &Arguments::Quants, {"manual"}},
    {"--sample-point",
     "PCT",
     "target sample point in % (default by bit rate)",
     "",
     &Arguments::SamplePoint,
     {"recommend"}},
    {"--node-delay",
     "NS",
     "transceiver delay per node in ns",
     std::to_string(DefaultNodeDelayNs),
     &Arguments::NodeDelay,
     {"recommend"}},
    {"--count",
     "COUNT",
     "how many of the best to show",
     std::to_string(DefaultRecommendCount),
     &Arguments::Count,
     {"recommend"}},
    {"--output",
     "DIR",
     "with --format svg: one file each in DIR",
     "",
     &Arguments::Output,
     {"manual", "recommend", "decode"}},
};

void AddSharedOptions(CLI::App& app, Arguments& arguments) {
    auto list = [&](const char* name, NumberList Combinations::*member, const char* typeName,
                    std::string start, const char* description) {
        app.add_option_function<std::vector<std::string>>(
               name,
               [&arguments, member](const std::vector<std::string>& texts) {
                   for (const std::string& text : texts)
                       (arguments.Lists.*member).Add(text);
               },
               description)
            ->type_name(typeName)
            ->default_str(std::move(start))
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    list("--mck", &Combinations::Mcks, "HZ", std::to_string(StartMck), "main clock in Hz");
    list("--baud", &Combinations::Bauds, "KBITS", std::to_string(StartBaud), "bit rate in kbit/s");
    list("--dist", &Combinations::Dists, "M", std::to_string(StartDist), "bus length in metres");
    app.add_option_function<std::string>(
           "--format",
           [&arguments](const std::string& name) {
               arguments.Format = OutputFormatNames.at(name);
               arguments.FormatGiven = true;
           },
           "text, json, c or svg")
        ->type_name("FORMAT")
        ->default_str("text")
        ->check(CLI::IsMember(OutputFormatNames));
    app.add_flag("--json", arguments.Json, "short for --format json");
    app.add_flag("--strict", arguments.Strict, "exit 1 on any error or warning");
}

CLI::Option* AddOwnedOption(CLI::App& app, Arguments& arguments, const OwnedOption& owned) {
    return app.add_option(owned.Name, arguments.*owned.Value, owned.Description)
        ->type_name(owned.TypeName)
        ->default_str(owned.Shown);
}

OutputFormat FormatOf(const Arguments& arguments) {
    if (arguments.Json && arguments.FormatGiven && arguments.Format != OutputFormat::Json)
        throw UsageError("--json and --format " + OutputFormatName(arguments.Format) +
                         " contradict each other");
    return arguments.Json ? OutputFormat::Json : arguments.Format;
}

void StartValuesWhereMissing(Combinations& lists) {
    if (lists.Mcks.Empty())
        lists.Mcks.Add(std::to_string(StartMck));
    if (lists.Bauds.Empty())
        lists.Bauds.Add(std::to_string(StartBaud));
    if (lists.Dists.Empty())
        lists.Dists.Add(std::to_string(StartDist));
}

void RefuseFormat(const char* command, OutputFormat format, OutputFormat refused) {
    if (format == refused)
        throw UsageError(std::string(command) + " has no " + OutputFormatName(refused) + " format");
}

std::optional<std::uint16_t> SingleValue(const NumberList& list, const char* name) {
    if (list.Empty())
        return std::nullopt;
    if (list.Several())
        throw UsageError(std::string("decode takes one ") + name);
    return static_cast<std::uint16_t>(list.First());
}

int Dispatch(CLI::App& app, Arguments& arguments, Streams streams) {
    const OutputFormat format = FormatOf(arguments);
    CLI::App* const command = app.get_subcommands().empty() ? nullptr : app.get_subcommands().front();
    const std::string name = command ? command->get_name() : "auto";
    for (const OwnedOption& owned : OwnedOptions)
        if (!(arguments.*owned.Value).empty() && !Owns(owned, name))
            throw UsageError(std::string(owned.Name) + " belongs to " + OwnersText(owned) + ": at91canbr " +
                             std::string(owned.Owners.front()) + " " + owned.Name + " " + owned.TypeName);
    if (arguments.Diagram && name != "table")
        throw UsageError("--diagram belongs to table: at91canbr table --diagram");
    if (!arguments.Output.empty()) {
        if (format != OutputFormat::Svg)
            throw UsageError("--output is for --format svg");
        streams.SvgFolder = arguments.Output;
    }
    if (format == OutputFormat::Svg && (name == "auto" || name == "table"))
        throw UsageError(name + " has no svg format; manual, recommend and decode draw one");

    if (name == "decode") {
        RefuseFormat("decode", format, OutputFormat::C);
        const DecodeRequest request{ParseNumber("WORD", arguments.Word, 0, 4294967295U),
                                    &arguments.Lists.Mcks, SingleValue(arguments.Lists.Bauds, "--baud"),
                                    SingleValue(arguments.Lists.Dists, "--dist")};
        return RunDecode(request, format, arguments.Strict, streams);
    }
    StartValuesWhereMissing(arguments.Lists);
    if (name == "table") {
        RefuseFormat("table", format, OutputFormat::C);
        return RunTable(arguments.Lists, format, arguments.Strict, arguments.Diagram, streams);
    }
    if (name == "recommend") {
        RecommendOptions options{std::nullopt, DefaultNodeDelayNs, DefaultRecommendCount};
        if (!arguments.SamplePoint.empty())
            options.SamplePointPermille =
                static_cast<std::uint16_t>(ParseTenths("--sample-point", arguments.SamplePoint, 500, 950));
        if (!arguments.NodeDelay.empty())
            options.NodeDelayNs = ParseNumber("--node-delay", arguments.NodeDelay, 0, 10000);
        if (!arguments.Count.empty())
            options.Count = ParseNumber("--count", arguments.Count, 1, 100);
        return RunRecommend(arguments.Lists, options, format, streams);
    }
    if (name == "manual") {
        if (arguments.Quants.empty())
            throw UsageError("manual needs --quants N");
        const auto quants =
            static_cast<std::uint8_t>(ParseNumber("--quants", arguments.Quants, MinQuants, MaxQuants));
        return RunCalculate(arguments.Lists, quants, format, arguments.Strict, streams);
    }
    return RunCalculate(arguments.Lists, std::nullopt, format, arguments.Strict, streams);
}

int Run(int argc, const char* const* argv, Streams streams) {
    Arguments arguments;
    CLI::App app{"Computes and checks the CAN_BR baud-rate register of the AT91 CAN controller.",
                 "at91canbr"};
    app.footer(Footer);
    app.get_formatter()->column_width(28);
    app.set_version_flag("--version", std::string("at91canbr ") + AT91_VERSION);
    app.require_subcommand(0, 1);
    AddSharedOptions(app, arguments);
    for (const OwnedOption& owned : OwnedOptions)
        AddOwnedOption(app, arguments, owned)->group("");
    app.add_flag("--diagram", arguments.Diagram)->group("");

    struct Command {
        const char* Name;
        const char* Description;
    };
    const Command commands[] = {
        {"auto", "the count 8..25 with the smallest quantum error"},
        {"manual", "the configuration for --quants N, or its limit"},
        {"table", "every count 8..25 side by side, auto's marked"},
        {"recommend", "the configuration a CAN expert would choose"},
        {"decode", "a CAN_BR word's fields, meaning and checks"},
    };
    // Every subcommand is known, but only the one named on the command line gets its options:
    // setting up options is most of what a run costs, and the others are never parsed.
    const std::span<const char* const> words(argv + std::min(argc, 1), argv + argc);
    for (const Command& command : commands) {
        CLI::App* sub = app.add_subcommand(command.Name, command.Description);
        sub->fallthrough();
        sub->footer("Run at91canbr --help for the number syntax, ranges, formats, checks and exit\nstatus.");
        if (std::find(words.begin(), words.end(), std::string_view(command.Name)) == words.end())
            continue;
        AddSharedOptions(*sub, arguments);
        for (const OwnedOption& owned : OwnedOptions)
            if (Owns(owned, command.Name))
                AddOwnedOption(*sub, arguments, owned);
        if (std::string_view(command.Name) == "table")
            sub->add_flag("--diagram", arguments.Diagram, "draw the bit of every valid count");
        if (std::string_view(command.Name) == "decode")
            sub->add_option("WORD", arguments.Word, "the register word")->required();
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done, streams.Out, streams.Err);
    } catch (const CLI::ParseError& error) {
        streams.Err << "at91canbr: " << EscapedText(error.what())
                    << "\nRun with --help for more information.\n";
        return 2;
    }
    return Dispatch(app, arguments, streams);
}

} // namespace

int RunTool(int argc, const char* const* argv, Streams streams) {
    int status = 0;
    try {
        status = Run(argc, argv, streams);
        streams.Out.flush();
        CheckWritten(streams.Out);
    } catch (const UsageError& error) {
        streams.Err << "at91canbr: " << error.what() << '\n';
        status = 2;
    } catch (const OutputFailure& failure) {
        streams.Err << "at91canbr: cannot write output: "
                    << (failure.Reason.empty() ? WriteFailureReason(streams.Out) : failure.Reason) << '\n';
        status = 3;
    }
    streams.Err.flush();
    return status;
}
