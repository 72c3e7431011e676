// Shell completion for at91canbr, written from the tool's own option definitions, so that it
// never names an option the tool does not take.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

// The tool's CLI::App with every subcommand set up.
std::string BashCompletion(const CLI::App& tool);
std::string FishCompletion(const CLI::App& tool);
// zsh runs the bash completion through its bashcompinit.
std::string ZshCompletion(const CLI::App& tool);
