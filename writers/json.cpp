/*
 * Builds JSON text by appending to one string per object or array, with no tree in between. Key
 * and Next place the commas, the typed calls append a value and return the same object for
 * chaining, and Text adds the outer brackets when the result is nested or printed. Strings and
 * keys pass through JsonString, floating-point numbers through Shortest.
 */
#include "writers/json.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

#if defined(__cpp_lib_to_chars)
// The shortest text that reads back as the same value, in plain decimal where that fits (JSON
// readers and people both take 500000 better than 5e+05).
template <typename Number> std::string Shortest(Number value) {
    char text[64];
    // Fixed notation fails when the digits overrun the 64 characters: 500000 fits, while 1e300
    // needs 301 digits and falls back to the shortest form.
    auto [end, failure] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (failure != std::errc())
        end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}
#else
// Where the C++ library has no floating-point to_chars (libc++ 13, which the WebAssembly build
// uses), the fewest significant digits that read back as the same value.
template <typename Number> std::string Shortest(Number value) {
    char text[64];
    // 0.875 is tried as 0.9 and 0.88 and returned at three digits. 17 digits identify any double,
    // and stopping there also ends the loop for a NaN, which never equals itself.
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        // A float is read back as a float: 0.1f then matches at one digit, while the double 0.1
        // would differ from it.
        const Number back = sizeof(Number) == sizeof(float) ? static_cast<Number>(std::strtof(text, nullptr))
                                                            : static_cast<Number>(std::strtod(text, nullptr));
        if (back == value || digits == 17)
            return text;
    }
}
#endif

} // namespace

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            json += escape;
        } else {
            // Bytes from 0x80 up arrive here and stay unchanged, which keeps UTF-8 text intact;
            // without the cast to unsigned char above, a signed char would count them as control
            // characters.
            json += c;
        }
    }
    return json + "\"";
}

void JsonObject::Key(std::string_view key) {
    // Only the first member finds the string empty and goes without a comma. Nothing looks for an
    // earlier equal key, so a repeated one is written twice.
    if (!Members.empty())
        Members += ',';
    Members += JsonString(key);
    Members += ':';
}

JsonObject& JsonObject::Integer(std::string_view key, std::int64_t value) {
    Key(key);
    Members += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::OptionalInteger(std::string_view key, std::optional<std::int64_t> value) {
    Key(key);
    Members += value ? std::to_string(*value) : "null";
    return *this;
}

JsonObject& JsonObject::OptionalString(std::string_view key, std::optional<std::string_view> value) {
    Key(key);
    Members += value ? JsonString(*value) : "null";
    return *this;
}

JsonObject& JsonObject::Boolean(std::string_view key, bool value) {
    Key(key);
    Members += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Float(std::string_view key, float value) {
    Key(key);
    Members += Shortest(value);
    return *this;
}

JsonObject& JsonObject::Double(std::string_view key, double value) {
    Key(key);
    Members += Shortest(value);
    return *this;
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
    Key(key);
    Members += JsonString(value);
    return *this;
}

JsonObject& JsonObject::OptionalDouble(std::string_view key, std::optional<double> value) {
    Key(key);
    Members += value ? Shortest(*value) : "null";
    return *this;
}

JsonObject& JsonObject::Object(std::string_view key, const JsonObject& value) {
    Key(key);
    // The nested text is copied now, so value must be complete; later additions to it do not show
    // here.
    Members += value.Text();
    return *this;
}

JsonObject& JsonObject::Array(std::string_view key, const JsonArray& value) {
    Key(key);
    Members += value.Text();
    return *this;
}

void JsonArray::Next() {
    if (!Elements.empty())
        Elements += ',';
}

JsonArray& JsonArray::Object(const JsonObject& value) {
    Next();
    Elements += value.Text();
    return *this;
}

JsonArray& JsonArray::String(std::string_view value) {
    Next();
    Elements += JsonString(value);
    return *this;
}

JsonArray& JsonArray::Integer(std::int64_t value) {
    Next();
    Elements += std::to_string(value);
    return *this;
}
