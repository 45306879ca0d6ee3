// The JSON of the shared hall of fame's answers, read whole into values. Anything that is not
// JSON, or is nested deeper than a server's answer ever is, is no value: a hostile answer costs a
// note, never a crash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;                            // an array's
  std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in their order

  // The object's member of that name (the last, when repeated), or nullptr.
  const JsonValue* Member(const std::string& name) const;
  // The member's text when it is a string, else "".
  std::string Text(const std::string& name) const;
  // The member's number when it is a whole number from `least` to `most`, else nullopt.
  std::optional<long long> Whole(const std::string& name, long long least, long long most) const;
};

// The most of a server's answer read as JSON: ten times the longest the hall of fame gives (the
// table's seven rows). It is read on a title frame, and a megabyte of JSON costs that frame far
// more than the frame has.
constexpr std::size_t kMostJsonAnswerBytes = 16 * 1024;

std::optional<JsonValue> ParseJson(const std::string& text);
