// at91canbr: the AT91 CAN bit-timing calculator on the command line.
#include "cli/commands.h"
#include "text/inputtexts.h"
#include "cli/numberoption.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace {

constexpr const char* Footer =
    R"(Numbers are decimal, or hexadecimal after $, x or 0x. --mck, --baud and --dist take
comma-separated lists; every combination is computed, clock outermost, then bit rate, then
length. Ranges: HZ 1..4294967295, KBITS 1..65535, M 0..65535, N 8..25, WORD 0..0xFFFFFFFF.

Formats:
  text     the calculator window's report; with several combinations each block is headed
           "# mck=... baud=... dist=..."
  json     JSON Lines, one object per combination: mck, baud, dist, ok, quants, and either
           message or brp, prop, phase1, phase2, sjw, can_br, error (fraction), error_percent,
           sample_point (fraction), tq_ns, bitrate (bit/s), bitrate_error (fraction),
           tolerance (fraction), prop_delay_ns, prop_segment_ns; table: best and rows
  c        one #define per combination (auto and manual only)

Definitions:
  sample point      (1 + (Prop+1) + (Phase1+1)) / quanta
  real bit rate     Mck / ((Brp+1) x quanta); its error is relative to KBITS x 1000
  tolerance         min(min(PS1, PS2) / (2 x (13 x quanta - PS2)), SJW / (20 x quanta)), PS1, PS2 and
                    SJW in quanta (CAN 2.0 / ISO 11898-1 bit-timing conditions)
  prop delay        2 x (5.5 ns/m x length + 80 ns), what the propagation segment must cover

Exit status: 0 when every combination gave a configuration, 1 when any gave "No good result",
an "Error: " line or a decode problem, 2 for a usage error.

Examples:
  at91canbr manual --quants 16 --mck 48000000 --baud 500 --dist 20
  at91canbr auto --mck 48000000 --baud 1000,500,250,125 --format c
  at91canbr table --mck 48000000 --baud 500
  at91canbr decode 0x00053255 --mck 48000000)";

OutputFormat FormatNamed(const std::string& name) {
    if (name == "json")
        return OutputFormat::Json;
    if (name == "c")
        return OutputFormat::C;
    return OutputFormat::Text;
}

int Run(int argc, char** argv) {
    CLI::App app{"Computes the CAN_BR baud-rate register of the AT91 CAN controller.", "at91canbr"};
    app.footer(Footer);
    app.set_version_flag("--version", std::string("at91canbr ") + AT91_VERSION);
    app.fallthrough();
    app.require_subcommand(0, 1);

    std::string mck = std::to_string(DefaultMck), baud = "500", dist = "20", format = "text";
    bool json = false;
    app.add_option("--mck", mck, "main clock in Hz (default 47923200)")->type_name("HZ");
    CLI::Option* baudOption =
        app.add_option("--baud", baud, "bit rate in kbit/s (default 500)")->type_name("KBITS");
    CLI::Option* distOption =
        app.add_option("--dist", dist, "bus length in metres (default 20)")->type_name("M");
    CLI::Option* formatOption = app.add_option("--format", format, "text, json or c (default text)")
                                    ->check(CLI::IsMember({"text", "json", "c"}))
                                    ->type_name("FORMAT");
    app.add_flag("--json", json, "short for --format json")->excludes(formatOption);

    app.add_subcommand("auto", "the quanta count with the smallest quantum error (the default)");
    std::string quants;
    CLI::App* manual =
        app.add_subcommand("manual", "the configuration for --quants N, or the first limit it breaks");
    manual->add_option("--quants", quants, "time quanta per bit")->type_name("N")->required();
    CLI::App* table =
        app.add_subcommand("table", "every count 8..25 side by side, the automatic choice marked");
    std::string word;
    CLI::App* decode =
        app.add_subcommand("decode", "the fields of a CAN_BR word and what they mean; flags unusable words");
    decode->add_option("WORD", word, "the register word")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << "at91canbr: " << error.what() << "\nRun with --help for more information.\n";
        return 2;
    }

    try {
        const OutputFormat output = json ? OutputFormat::Json : FormatNamed(format);
        const std::vector<std::uint32_t> mcks = ParseNumberList("--mck", mck, 1, 4294967295U);
        if (decode->parsed()) {
            if (baudOption->count() > 0 || distOption->count() > 0)
                throw UsageError("decode takes no --baud or --dist");
            if (output == OutputFormat::C)
                throw UsageError("decode has no c format");
            return RunDecode(ParseNumber("WORD", word, 0, 4294967295U), mcks, output, std::cout);
        }
        const std::vector<CanBitInput> inputs = Combinations(mcks, ParseNumberList("--baud", baud, 1, 65535),
                                                             ParseNumberList("--dist", dist, 0, 65535));
        if (table->parsed()) {
            if (output == OutputFormat::C)
                throw UsageError("table has no c format");
            return RunTable(inputs, output, std::cout);
        }
        if (manual->parsed()) {
            const auto count =
                static_cast<std::uint8_t>(ParseNumber("--quants", quants, MinQuants, MaxQuants));
            return RunCalculate(inputs, count, output, std::cout);
        }
        return RunCalculate(inputs, std::nullopt, output, std::cout);
    } catch (const UsageError& error) {
        std::cerr << "at91canbr: " << error.what() << '\n';
        return 2;
    }
}

} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
