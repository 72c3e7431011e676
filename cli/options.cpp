#include "cli/options.h"

#include "cli/numberoptions.h"
#include "text/inputtexts.h"

#include <string>

void AddSharedOptions(CLI::App& app, Invocation& run) {
    AddListOption(app, "--mck", run.Lists.Mcks, "main clock in Hz")->default_str(std::to_string(StartMck));
    AddListOption(app, "--baud", run.Lists.Bauds, "bit rate in kbit/s")
        ->default_str(std::to_string(StartBaud));
    AddListOption(app, "--dist", run.Lists.Dists, "bus length in metres")
        ->default_str(std::to_string(StartDist));
    app.add_option_function<std::string>(
           "--format",
           [&run](const std::string& name) {
               run.Format = OutputFormatNames.at(name);
               run.FormatGiven = true;
           },
           "text, json, c or svg")
        ->type_name("FORMAT")
        ->default_str("text")
        ->check(CLI::IsMember(OutputFormatNames));
    app.add_flag("--json", run.Json, "short for --format json");
    app.add_flag("--strict", run.Strict, "exit 1 on any error or warning");
    // The checks' assumptions; auto, manual and table compute with the window's own figures.
    AddNumberOption(
        app, "--node-delay", Ranges::NodeDelay, [&run](std::uint32_t ns) { run.NodeDelayNs = ns; },
        "one node's loop delay, TX + RX, in ns")
        ->default_str(std::to_string(DefaultNodeDelayNs));
    AddNumberOption(
        app, "--cable-delay", Ranges::CableDelay,
        [&run](std::uint32_t tenths) { run.CableDelayTenthsNsPerM = tenths; }, "the cable's delay in ns/m")
        ->default_str(RangeValueText(DefaultCableDelayTenthsNsPerM, Ranges::CableDelay));
    AddNumberOption(
        app, "--osc-ppm", Ranges::OscillatorPpm, [&run](std::uint32_t ppm) { run.OscillatorPpm = ppm; },
        "the node's oscillator deviation in ppm");
}

const OwnedOption QuantsOption{
    "--quants", Ranges::Quanta.TypeName, [](CLI::App& app, Invocation& run) {
        return AddNumberOption(
            app, "--quants", Ranges::Quanta,
            [&run](std::uint32_t quants) { run.Quants = static_cast<std::uint8_t>(quants); },
            "time quanta per bit (manual: required)");
    }};

const OwnedOption SamplePointOption{
    "--sample-point", Ranges::SamplePoint.TypeName, [](CLI::App& app, Invocation& run) {
        return AddNumberOption(
            app, "--sample-point", Ranges::SamplePoint,
            [&run](std::uint32_t permille) {
                run.SamplePointPermille = static_cast<std::uint16_t>(permille);
            },
            "target sample point in % (default by bit rate)");
    }};

const OwnedOption CountOption{"--count", Ranges::Count.TypeName, [](CLI::App& app, Invocation& run) {
                                  return AddNumberOption(
                                             app, "--count", Ranges::Count,
                                             [&run](std::uint32_t count) { run.Count = count; },
                                             "how many of the best to show")
                                      ->default_str(std::to_string(DefaultRecommendCount));
                              }};

const OwnedOption OutputOption{"--output", "DIR", [](CLI::App& app, Invocation& run) {
                                   return app
                                       .add_option_function<std::string>(
                                           "--output",
                                           [&run](const std::string& folder) { run.Output = folder; },
                                           "with --format svg: one file each in DIR")
                                       ->type_name("DIR");
                               }};

const OwnedOption DiagramOption{"--diagram", "", [](CLI::App& app, Invocation& run) {
                                    return app.add_flag("--diagram", run.Diagram,
                                                        "draw the bit of every valid count");
                                }};
