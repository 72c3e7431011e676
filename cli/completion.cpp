/*
 * Builds the text of the bash, fish and zsh completion scripts by walking a CLI::App and its
 * subcommands. The helpers reduce the app to lists of names and join them with blanks for a word
 * list or bars for a case pattern. The bash and fish writers each walk the app afresh and share no
 * state; the zsh one wraps the bash text. An option or subcommand not yet added to the app is
 * missing from the script.
 */
#include "cli/completion.h"

#include "writers/outputformat.h"

#include <vector>

namespace {

// The long names of the options `app` shows in --help, each with its dashes.
std::vector<std::string> ShownOptions(const CLI::App& app) {
    std::vector<std::string> names;
    // CLI11 leaves an option out of --help when its group is empty, so the group decides here too.
    // An option with only a short name adds nothing.
    for (const CLI::Option* option : app.get_options())
        if (!option->get_group().empty())
            for (const std::string& name : option->get_lnames())
                names.push_back("--" + name);
    return names;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// "auto|manual|table": a case pattern.
std::string Alternatives(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : "|") + word;
    return text;
}

// Whether the subcommand takes a file as its positional argument (network FILE).
bool TakesAFile(const CLI::App& command) {
    // The match is on the positional's name, so decode, whose positional is WORD, is not offered
    // files.
    for (const CLI::Option* option : command.get_options())
        if (option->get_positional() && option->get_name() == "FILE")
            return true;
    return false;
}

std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    for (const auto& [name, format] : OutputFormatNames)
        names.push_back(name);
    return names;
}

} // namespace

std::string BashCompletion(const CLI::App& tool) {
    std::vector<std::string> commands, fileCommands;
    std::string cases;
    // An empty filter makes CLI11 return every subcommand; with no argument it would return those
    // parsed from the command line.
    for (const CLI::App* command : tool.get_subcommands({})) {
        commands.push_back(command->get_name());
        if (TakesAFile(*command))
            fileCommands.push_back(command->get_name());
        cases +=
            "        " + command->get_name() + ") options=\"" + Joined(ShownOptions(*command)) + "\" ;;\n";
    }
    // The script looks at the word before the cursor first, since after --format, --output or
    // --from-ip only a value fits. Otherwise the first subcommand name before the cursor picks the
    // options. The branch for files is left out when no command takes one, because an empty case
    // pattern is a syntax error in bash.
    return "# bash completion for at91canbr, written by at91canbr from its own options\n"
           "_at91canbr() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $prev in\n"
           "        --format) COMPREPLY=($(compgen -W \"" +
           Joined(FormatNames()) +
           "\" -- \"$cur\")); return ;;\n"
           "        --output) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
           "        --from-ip) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           "    esac\n"
           "    local command= word options\n"
           "    for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
           "        case $word in " +
           Alternatives(commands) +
           ") command=$word; break ;; esac\n"
           "    done\n"
           "    case $command in\n" +
           cases + "        *) options=\"" + Joined(ShownOptions(tool)) +
           "\" ;;\n"
           "    esac\n"
           "    if [[ -z $command && $cur != -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           Joined(commands) + "\" -- \"$cur\"))\n" +
           (fileCommands.empty()
                ? std::string()
                : "    elif [[ $cur != -* ]] && case $command in " + Alternatives(fileCommands) +
                      ") true ;; *) false ;; esac; then\n"
                      "        COMPREPLY=($(compgen -f -- \"$cur\"))\n") +
           "    else\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -F _at91canbr at91canbr\n";
}

std::string FishCompletion(const CLI::App& tool) {
    // -f turns file names off for the whole tool; the -F lines at the end turn them on again where
    // a file fits.
    std::string text = "# fish completion for at91canbr, written by at91canbr from its own options\n"
                       "complete -c at91canbr -f\n";
    std::vector<std::string> commands;
    // Collected in a pass of its own because each line of the next loop needs the full list: a
    // subcommand is offered only until one has been typed.
    for (const CLI::App* command : tool.get_subcommands({}))
        commands.push_back(command->get_name());
    for (const CLI::App* command : tool.get_subcommands({}))
        text += "complete -c at91canbr -n \"not __fish_seen_subcommand_from " + Joined(commands) + "\" -a " +
                command->get_name() + " -d \"" + command->get_description() + "\"\n";
    // -r marks an option that needs a value; CLI11 expects at most 0 items for a plain flag, so
    // flags go without it.
    for (const CLI::App* command : tool.get_subcommands({}))
        for (const CLI::Option* option : command->get_options())
            if (!option->get_group().empty())
                for (const std::string& name : option->get_lnames())
                    text += "complete -c at91canbr -n \"__fish_seen_subcommand_from " + command->get_name() +
                            "\" -l " + name + (option->get_items_expected_max() > 0 ? " -r" : "") + " -d \"" +
                            option->get_description() + "\"\n";
    text += "complete -c at91canbr -l format -xa \"" + Joined(FormatNames()) + "\"\n";
    // Where a file or a folder is asked for, fish offers them.
    for (const CLI::App* command : tool.get_subcommands({}))
        if (TakesAFile(*command))
            text +=
                "complete -c at91canbr -n \"__fish_seen_subcommand_from " + command->get_name() + "\" -F\n";
    text += "complete -c at91canbr -l from-ip -r -F\n"
            "complete -c at91canbr -l output -xa \"(__fish_complete_directories)\"\n";
    return text;
}

std::string ZshCompletion(const CLI::App& tool) {
    // #compdef must be the first line for compinit to pick the file up, and bashcompinit must run
    // before the bash text, which ends by calling the complete it defines.
    return "#compdef at91canbr\n"
           "# zsh completion for at91canbr: the bash completion, through zsh's bashcompinit\n"
           "autoload -U +X bashcompinit && bashcompinit\n" +
           BashCompletion(tool);
}
