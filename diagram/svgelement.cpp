/*
 * Builds an element as text: Attribute appends to a start tag left unclosed, and the With methods
 * finish a copy of it.
 */
#include "diagram/svgelement.h"

#include "text/fixedtext.h"

std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    // Taking one character at a time keeps the & of an entity just added from being escaped again.
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '"')
            escaped += "&quot;";
        else
            escaped += c;
    }
    return escaped;
}

SvgElement& SvgElement::Attribute(std::string_view name, std::string_view value) {
    Tag += " ";
    Tag += name;
    Tag += "=\"" + XmlEscaped(value) + "\"";
    return *this;
}

SvgElement& SvgElement::Attribute(std::string_view name, double value) {
    return Attribute(name, FixedText(value, 2));
}

std::string SvgElement::WithText(std::string_view text) const {
    return Tag + ">" + XmlEscaped(text) + Close();
}

// The markup goes in as it stands, so text within it must be escaped already.
std::string SvgElement::WithMarkup(const std::string& markup) const { return Tag + ">" + markup + Close(); }
