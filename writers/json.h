// JSON written as it is built: objects with keys in the order they are added, and arrays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class JsonArray;

class JsonObject {
  public:
    JsonObject& Integer(std::string_view key, std::int64_t value);
    JsonObject& OptionalInteger(std::string_view key, std::optional<std::int64_t> value); // null when empty
    JsonObject& Boolean(std::string_view key, bool value);
    JsonObject& Float(std::string_view key, float value);   // shortest text that reads back the same float
    JsonObject& Double(std::string_view key, double value); // shortest text that reads back the same double
    JsonObject& OptionalDouble(std::string_view key, std::optional<double> value); // null when empty
    JsonObject& String(std::string_view key, std::string_view value);
    JsonObject& OptionalString(std::string_view key,
                               std::optional<std::string_view> value); // null when empty
    JsonObject& Object(std::string_view key, const JsonObject& value);
    JsonObject& Array(std::string_view key, const JsonArray& value);

    std::string Text() const { return "{" + Members + "}"; }

  private:
    void Key(std::string_view key);
    std::string Members;
};

class JsonArray {
  public:
    JsonArray& Object(const JsonObject& value);
    JsonArray& String(std::string_view value);
    JsonArray& Integer(std::int64_t value);

    std::string Text() const { return "[" + Elements + "]"; }

  private:
    void Next();
    std::string Elements;
};

// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);
