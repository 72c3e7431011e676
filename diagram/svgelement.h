// SVG written as it is built: one element, its attributes in the order given, escaped once.
#pragma once

#include <string>
#include <string_view>

// Text for XML character data and attribute values: &, <, > and " escaped.
std::string XmlEscaped(std::string_view text);

class SvgElement {
  public:
    explicit SvgElement(std::string_view name) : Name(name), Tag("<" + std::string(name)) {}

    SvgElement& Attribute(std::string_view name, std::string_view value);
    // A coordinate or length, with two decimals.
    SvgElement& Attribute(std::string_view name, double value);

    // Each without a line break: the caller lays the document out.
    std::string Empty() const { return Tag + "/>"; }         // <name .../>
    std::string Open() const { return Tag + ">"; }           // <name ...>, children follow
    std::string Close() const { return "</" + Name + ">"; }  // </name>
    std::string WithText(std::string_view text) const;       // escaped character data
    std::string WithMarkup(const std::string& markup) const; // elements already written

  private:
    std::string Name;
    std::string Tag;
};
