/*
 * Registers options on a CLI11 app so that parsing fills one Invocation. The callbacks hold that
 * Invocation by reference, so it must outlive the app. Shared options are added as `wanted` asks,
 * while each OwnedOption pairs a name with a function that adds the option to whichever app it is
 * given, a subcommand or the tool itself. Rules that depend on several options cannot be judged
 * while parsing: QuantsFor, for one, must wait until the controller is known.
 */
#include "cli/options.h"

#include "cli/numberoptions.h"
#include "cli/usageerror.h"
#include "text/inputtexts.h"
#include "text/interfacename.h"
#include "text/listtext.h"
#include "text/quotedtext.h"

#include <algorithm>
#include <cctype>

#include <string>

void AddFormatOptions(CLI::App& app, Invocation& run, const OptionsWanted& wanted,
                      std::span<const OutputFormat> formats) {
    if (wanted("--format")) {
        std::vector<std::string> each;
        std::string listed;
        // Two spellings of the same formats: for text, json and svg, `listed` becomes
        // "text,json,svg" for the value's type, and ListText gives "text, json or svg" for the
        // description.
        for (std::size_t i = 0; i < formats.size(); ++i) {
            each.push_back(OutputFormatName(formats[i]));
            listed += (i == 0 ? "" : ",") + each.back();
        }
        const std::string names = ListText(each, "or");
        app.add_option_function<std::string>(
               "--format",
               [&run](const std::string& name) {
                   // The lookup cannot miss: CLI11 runs the IsMember check before this callback,
                   // and that check admits only keys of the same map.
                   run.Format = OutputFormatNames.at(name);
                   // Recorded apart from the format itself, so that StartRun can tell "--format
                   // text --json", a contradiction, from --json with the format left at its
                   // default.
                   run.FormatGiven = true;
               },
               names)
            ->type_name("FORMAT")
            ->default_str("text")
            ->check(CLI::IsMember(OutputFormatNames).description("{" + listed + "}"));
    }
    if (wanted("--json"))
        app.add_flag("--json", run.Json, "short for --format json");
    if (wanted("--strict"))
        app.add_flag("--strict", run.Strict, "exit 1 on any error or warning");
}

// --baud: lists of rates, and for decode --from-ip also a link's own, NAME=KBITS, which the number
// syntax would refuse; decode refuses a named rate without --from-ip, and every other command too.
CLI::Option* AddBaudOption(CLI::App& app, Invocation& run) {
    const std::string name = "--baud";
    const NumberRange& range = run.Lists.Bauds.Range();
    const auto named = [](std::string_view text) { return text.find('=') != std::string_view::npos; };
    // Cuts at the first "=": "can0=500" leaves "500" for the parser, while "a=b=500" leaves
    // "b=500", which is no number. Callers ask `named` first.
    const auto rateOf = [name, &range](std::string_view text) {
        return ParseIn(range, name, text.substr(text.find('=') + 1));
    };
    // Copied into the check below, so plain values get the same treatment as those of the other
    // list options.
    const CLI::Validator lists = InRange(range, name, true);
    return app
        .add_option_function<std::vector<std::string>>(
            name,
            [&run, named, rateOf](const std::vector<std::string>& texts) {
                // Sorts each text by its "=": a link's rate is stored with the name before the
                // sign, anything else joins the common list. A link named twice gets two entries,
                // in the order given.
                for (const std::string& text : texts)
                    if (named(text))
                        run.LinkBauds.emplace_back(text.substr(0, text.find('=')), rateOf(text));
                    else
                        run.Lists.Bauds.Add(text);
            },
            "bit rate in kbit/s")
        ->type_name(range.TypeName)
        ->check(CLI::Validator(
            [named, rateOf, lists](std::string& text) {
                if (!named(text))
                    return lists(text);
                // Only the exception for a bad rate matters here; the callback reads the number
                // again.
                rateOf(text);
                return std::string();
            },
            RangeText(range)))
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void AddSharedOptions(CLI::App& app, Invocation& run, const OptionsWanted& wanted, bool startValues,
                      std::span<const OutputFormat> formats) {
    // The text feeds only the help: an omitted option leaves its list empty whatever is shown
    // here. An empty string makes CLI11 print no default at all.
    auto start = [startValues](auto value) { return startValues ? std::to_string(value) : std::string(); };
    if (wanted("--mck"))
        AddListOption(app, "--mck", run.Lists.Mcks, "main clock in Hz")->default_str(start(StartMck));
    if (wanted("--baud"))
        AddBaudOption(app, run)->default_str(start(StartBaud));
    if (wanted("--dist"))
        AddListOption(app, "--dist", run.Lists.Dists, "bus length in metres")->default_str(start(StartDist));
    AddFormatOptions(app, run, wanted, formats);
    // The checks' assumptions; auto, manual and table compute with the window's own figures.
    if (wanted("--node-delay"))
        AddNumberOption(
            app, "--node-delay", Ranges::NodeDelay, [&run](std::uint32_t ns) { run.NodeDelayNs = ns; },
            "a node's loop delay in ns, TX+RX; isolator twice")
            ->default_str(std::to_string(DefaultNodeDelayNs));
    // Counted in tenths, since the range has one decimal: 5.5 ns/m reaches the callback as 55.
    // RangeValueText turns the stored default back into the decimal form for the help.
    if (wanted("--cable-delay"))
        AddNumberOption(
            app, "--cable-delay", Ranges::CableDelay,
            [&run](std::uint32_t tenths) { run.CableDelayTenthsNsPerM = tenths; },
            "the cable's delay in ns/m")
            ->default_str(RangeValueText(DefaultCableDelayTenthsNsPerM, Ranges::CableDelay));
    if (wanted("--osc-ppm"))
        AddNumberOption(
            app, "--osc-ppm", Ranges::OscillatorPpm, [&run](std::uint32_t ppm) { run.OscillatorPpm = ppm; },
            "the node's oscillator deviation in ppm");
}

// Any count in the number syntax: the range is the controller's, which QuantsFor checks once the
// command and its controller are known.
constexpr NumberRange AnyQuanta{.TypeName = "N", .Min = 0, .Max = 4294967295U};

// The help shows the widest register's range, but the check accepts any 32-bit count. So 30 passes
// here, and QuantsFor refuses it later if the controller's limit is 25.
const OwnedOption QuantsOption{
    "--quants", Ranges::Quanta.TypeName, [](CLI::App& app, Invocation& run) {
        return app
            .add_option_function<std::string>(
                "--quants",
                [&run](const std::string& text) { run.Quants = ParseIn(AnyQuanta, "--quants", text); },
                "quanta per bit, to 25 but mcan's (manual: required)")
            ->type_name(Ranges::Quanta.TypeName)
            ->check(CLI::Validator(
                [](std::string& text) {
                    // Catches bad syntax and numbers beyond 32 bits while CLI11 is still parsing.
                    ParseIn(AnyQuanta, "--quants", text);
                    return std::string();
                },
                RangeText(Ranges::Quanta)));
    }};

// Call it after parsing, with the controller the run will use. An omitted --quants comes back
// empty, for the caller to handle.
std::optional<unsigned> QuantsFor(const Invocation& run, const ControllerDescriptor& controller) {
    const CountLimit limit = QuantaLimit(controller);
    // Both limits are allowed values. With 8..25, a count of 25 passes and 26 gives "--quants
    // (=26) must be in 8..25", followed by the controller's title unless it is the AT91.
    if (run.Quants && (*run.Quants < limit.Min || *run.Quants > limit.Max))
        throw UsageError(
            "--quants (=" + std::to_string(*run.Quants) + ") must be in " + std::to_string(limit.Min) + ".." +
            std::to_string(limit.Max) +
            (controller.Kind == Controller::At91 ? "" : " for the " + std::string(controller.Title)));
    return run.Quants;
}

// The IsMember check runs first, so DescriptorNamed is asked only for the four names listed. A
// further controller needs its name in that list and in the description as well as in
// DescriptorNamed.
const OwnedOption ControllerOption{
    "--controller", "NAME", [](CLI::App& app, Invocation& run) {
        return app
            .add_option_function<std::string>(
                "--controller", [&run](const std::string& name) { run.Controller = DescriptorNamed(name); },
                "whose register: at91, sja1000, bxcan or mcan")
            ->type_name("NAME")
            ->default_str("at91")
            ->check(CLI::IsMember({"at91", "sja1000", "bxcan", "mcan"}));
    }};

// The stream for notes is bound when the option is added, so run.Io must be set up before that.
const OwnedOption CanBrOption{"--can-br", Ranges::Word.TypeName, [](CLI::App& app, Invocation& run) {
                                  return AddWordOption(
                                      app, "--can-br", [&run](std::uint32_t word) { run.Word = word; },
                                      run.Io.Err, "the word to run (default: recommend's)");
                              }};

const OwnedOption ClockOption{"--clock", Ranges::Clock.TypeName, [](CLI::App& app, Invocation& run) {
                                  return AddListOption(app, "--clock", run.Lists.Clocks,
                                                       "the clock its prescaler divides, Hz (not at91)");
                              }};

const OwnedOption SamplePointOption{
    "--sample-point", Ranges::SamplePoint.TypeName, [](CLI::App& app, Invocation& run) {
        return AddNumberOption(
            app, "--sample-point", Ranges::SamplePoint,
            [&run](std::uint32_t permille) {
                // The range ends at 950, so narrowing to 16 bits loses nothing: 87.5 % arrives as
                // 875.
                run.SamplePointPermille = static_cast<std::uint16_t>(permille);
            },
            "target sample point in % (default by bit rate)");
    }};

// An omitted count stays unset, because the default differs by use: RunBus, for example, falls
// back to DefaultSimulatedPairCount.
const OwnedOption CountOption{"--count", Ranges::Count.TypeName, [](CLI::App& app, Invocation& run) {
                                  return AddNumberOption(
                                      app, "--count", Ranges::Count,
                                      [&run](std::uint32_t count) { run.Count = count; },
                                      "how many to show: the best " + std::to_string(DefaultRecommendCount) +
                                          ", pairs " + std::to_string(DefaultSimulatedPairCount));
                              }};

// Only stores the folder. Whether the format can use it is judged in StartRun, since --format may
// stand later on the command line.
const OwnedOption OutputOption{"--output", "DIR", [](CLI::App& app, Invocation& run) {
                                   return app
                                       .add_option_function<std::string>(
                                           "--output",
                                           [&run](const std::string& folder) { run.Output = folder; },
                                           "with --format svg or networkd: one file each in DIR")
                                       ->type_name("DIR");
                               }};

// A Linux interface name, which the output puts into a command line: 1 to 15 characters, none
// that a shell or ip(8) would take for something else.
std::string InterfaceName(const std::string& name) {
    // Throws before anything is stored; a name that passes is returned unchanged, so the callback
    // can assign it directly.
    if (!IsSafeInterfaceName(name))
        throw UsageError("--interface (=" + QuotedText(name) + ") must be " + std::string(InterfaceNameRule));
    return name;
}

// Has no check of its own: InterfaceName enforces the rule inside the callback.
const OwnedOption InterfaceOption{
    "--interface", "NAME", [](CLI::App& app, Invocation& run) {
        return app
            .add_option_function<std::string>(
                "--interface", [&run](const std::string& name) { run.Interface = InterfaceName(name); },
                "ip and networkd: the interface")
            ->type_name("NAME")
            ->default_str(std::string(DefaultInterface));
    }};

// The file may be left out: the callback then gets an empty text and stores "-". FromIp is thus
// set either way, which StartRun relies on when it meets a rate that names a link.
const OwnedOption FromIpOption{
    "--from-ip", "FILE", [](CLI::App& app, Invocation& run) {
        return app
            .add_option_function<std::string>(
                "--from-ip", [&run](const std::string& file) { run.FromIp = file.empty() ? "-" : file; },
                "read `ip -details -json link` (- for stdin)")
            ->type_name("FILE|-")
            ->expected(0, 1);
    }};

// An empty type name marks a flag, and BelongsElsewhere then prints no value after the option's
// name.
const OwnedOption CurvesOption{"--curves", "", [](CLI::App& app, Invocation& run) {
                                   return app.add_flag("--curves", run.Curves,
                                                       "svg: each candidate's oscillator room by length");
                               }};

// This flag and --diagram just set a bool, which WriterForRun passes on to the writer as TableWide
// and TableDiagrams.
const OwnedOption WideOption{"--wide", "", [](CLI::App& app, Invocation& run) {
                                 return app.add_flag("--wide", run.Wide, "every column, beyond 80");
                             }};

const OwnedOption DiagramOption{"--diagram", "", [](CLI::App& app, Invocation& run) {
                                    return app.add_flag("--diagram", run.Diagram,
                                                        "draw the bit of every valid count");
                                }};
