#pragma once
// What every scenario step shares: the step's fields with their checks, the
// error a step throws when it cannot run, and the JSON conversions of its
// arguments and answers.

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/BoundValue.h"
#include "platform/engine/Math.h"

namespace kerbside {

using nlohmann::json;

// A step that cannot run; its text becomes the error answer.
class StepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace runner {

// The most characters of script text that an error message repeats.
constexpr size_t kEchoLength = 200;
// Script text for an error message: cut to kEchoLength characters (whole UTF-8
// characters), with "..." where it was cut.
std::string Cut(std::string_view text);
// A JSON value from the script as compact text, cut like any echo.
std::string Echo(const json& value);

}  // namespace runner

// The fields of one step. Every field a step reads is ticked off; any left
// unread at the end are reported, so that a misspelt optional field is not
// silently ignored.
class StepFields {
 public:
  explicit StepFields(const json& step) : step_(step) {}

  const json* Optional(const char* name) {
    read_.insert(name);
    auto it = step_.find(name);
    return it == step_.end() ? nullptr : &*it;
  }
  const json& Required(const char* name) {
    const json* value = Optional(name);
    if (!value) throw StepError(fmt::format("missing \"{}\"", name));
    return *value;
  }
  std::string String(const char* name) {
    const json& value = Required(name);
    if (!value.is_string()) throw StepError(fmt::format("\"{}\" must be a string, got {}", name, runner::Echo(value)));
    return value.get<std::string>();
  }
  double Number(const json& value, const char* name) {
    if (!value.is_number()) throw StepError(fmt::format("\"{}\" must be a number, got {}", name, runner::Echo(value)));
    return value.get<double>();
  }
  double Number(const char* name) { return Number(Required(name), name); }
  std::optional<double> OptionalNumber(const char* name) {
    const json* value = Optional(name);
    if (!value) return std::nullopt;
    return Number(*value, name);
  }
  int Integer(const char* name);
  bool Bool(const char* name) {
    const json& value = Required(name);
    if (!value.is_boolean())
      throw StepError(fmt::format("\"{}\" must be true or false, got {}", name, runner::Echo(value)));
    return value.get<bool>();
  }
  // Throws for the first field no one read.
  void Finish() const {
    for (auto it = step_.begin(); it != step_.end(); ++it) {
      if (!read_.count(it.key())) throw StepError(fmt::format("unknown field \"{}\"", runner::Cut(it.key())));
    }
  }

 private:
  const json& step_;
  std::set<std::string, std::less<>> read_{"op", "note"};
};

namespace runner {

// An integral JSON number that fits an int (2 and 2.0 alike), or nothing.
std::optional<int> IntegralInt(const json& value);
// A bound-operation argument from JSON: integral numbers as int, other numbers
// as float.
BoundValue ToBoundValue(const json& value, size_t index);
// Numbers that came from floats print with as many digits as a float holds, not
// as the double they widened to (0.1 rather than 0.10000000149011612).
void TidyNumbers(json& value);
json ToJson(const Vector3& v);

}  // namespace runner
}  // namespace kerbside
