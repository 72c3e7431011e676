/*
 * Builds CLI11 options whose values stay text until this tool's own number parser reads them. Each
 * value is parsed twice: in the check, where only a thrown error matters and the number is
 * dropped, and then in the callback, which hands it on. The range is captured by reference, so it
 * must outlive the app that holds the option.
 */
#include "cli/numberoptions.h"

#include "text/wordnotation.h"
#include "timing/timingchecks.h"
#include "writers/remark.h"

#include <vector>

CLI::Validator InRange(const NumberRange& range, const std::string& name, bool list) {
    return CLI::Validator(
        [&range, name, list](std::string& text) {
            // A temporary list takes the text, so checking a value adds nothing to the caller's
            // list.
            if (list)
                NumberList(name, range).Add(text);
            else
                ParseIn(range, name, text);
            // To CLI11 an empty string means the value is valid; a bad one has already left by the
            // exception.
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

CLI::Option* AddWordOption(CLI::App& app, const std::string& name, std::function<void(std::uint32_t)> take,
                           std::ostream& notes, const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [name, take, &notes](const std::string& text) {
                take(ParseIn(Ranges::Word, name, text));
                // Comes after the parse, so a refused word gets no note.
                if (const std::optional<std::string> note = PaddedDecimalNote(text))
                    notes << Remark(FindingLine(Severity::Note, {}, {}, name + " " + text + " " + *note))
                          << '\n';
            },
            description)
        ->type_name(Ranges::Word.TypeName)
        ->check(InRange(Ranges::Word, name));
}

CLI::Option* AddListOption(CLI::App& app, const std::string& name, NumberList& list,
                           const std::string& description) {
    // Each occurrence takes exactly one value, so a word after it is not swallowed as another;
    // TakeAll then hands over the values of every occurrence together.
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
