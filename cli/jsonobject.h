// One JSON object on one line, keys in the order they are added.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class JsonObject {
  public:
    JsonObject& Integer(std::string_view key, std::int64_t value);
    JsonObject& OptionalInteger(std::string_view key, std::optional<std::int64_t> value); // null when empty
    JsonObject& Boolean(std::string_view key, bool value);
    JsonObject& Float(std::string_view key, float value);   // shortest text that reads back the same float
    JsonObject& Double(std::string_view key, double value); // shortest text that reads back the same double
    JsonObject& String(std::string_view key, std::string_view value);
    JsonObject& Raw(std::string_view key, std::string_view json); // an array or object already written

    std::string Text() const { return "{" + Members + "}"; }

  private:
    void Key(std::string_view key);
    std::string Members;
};

// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);
