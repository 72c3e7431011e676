/*
 * Writes the controller's first WordCount words in the descriptor's order, each as its name and
 * its value padded to the digits the descriptor gives. The named form puts the controller's title
 * before that same text, except for the AT91.
 */
#include "text/registerwordstext.h"

#include "text/identifiertext.h"
#include "text/report.h"

std::string RegisterWordsText(const ControllerDescriptor& controller, const RegisterWords& words) {
    std::string text;
    for (std::size_t w = 0; w < controller.WordCount; ++w)
        text += (w == 0 ? "" : " ") + IdentifierText(controller.Words[w].Name) + " " +
                HexText(words[w], controller.Words[w].HexDigits);
    return text;
}

std::string NamedRegisterText(const ControllerDescriptor& controller, const RegisterWords& words) {
    const std::string text = RegisterWordsText(controller, words);
    return controller.Kind == Controller::At91 ? text : std::string(controller.Title) + " " + text;
}
