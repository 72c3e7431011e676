/*
 * Connects the tool's own number parsing to CLI11: a validator parses each text once to reject it
 * early, and the option's callback parses it again to store the value. Errors leave as exceptions
 * thrown by the parser, not as CLI11's error strings. The lambdas keep references to the range and
 * the list, so both must outlive the app.
 */
#include "cli/numberoptions.h"

#include <vector>

CLI::Validator InRange(const NumberRange& range, const std::string& name, bool list) {
    return CLI::Validator(
        [&range, name, list](std::string& text) {
            if (list)
                NumberList(name, range).Add(text);
            else
                ParseIn(range, name, text);
            // To CLI11 an empty string means the value is valid. In list mode the values went into
            // a temporary NumberList, so checking changes nothing in the real one.
            return std::string();
        },
        RangeText(range));
}

CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, const NumberRange& range,
                             std::function<void(std::uint32_t)> take, const std::string& description) {
    return app
        .add_option_function<std::string>(
            name, [&range, name, take](const std::string& text) { take(ParseIn(range, name, text)); },
            description)
        ->type_name(range.TypeName)
        ->check(InRange(range, name));
}

CLI::Option* AddListOption(CLI::App& app, const std::string& name, NumberList& list,
                           const std::string& description) {
    // Without extra arguments each --name takes one text, so a positional or subcommand after it
    // is not swallowed. TakeAll keeps every repetition instead of refusing the second.
    return app
        .add_option_function<std::vector<std::string>>(
            name,
            [&list](const std::vector<std::string>& texts) {
                for (const std::string& text : texts)
                    list.Add(text);
            },
            description)
        ->type_name(list.Range().TypeName)
        ->check(InRange(list.Range(), name, true))
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}
