/*
 * Checks and converts the JSON values of a script step, and shortens them for error messages.
 * IntegralInt holds the one rule for what counts as a whole number, and both StepFields::Integer
 * and ToBoundValue rely on it. Values that do not fit are refused with a StepError quoting them
 * through Echo, which keeps long or badly encoded input from spoiling the message. TidyNumbers
 * works the other way, on values about to be printed.
 */
#include "app/runner/StepFields.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kerbside {
namespace runner {

std::string Cut(std::string_view text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a UTF-8 character
    // The count is in characters and the cut falls at the start of one, so no UTF-8 sequence is
    // split. A text of exactly kEchoLength characters comes back whole, without dots.
    if (characters++ == kEchoLength) return std::string(text.substr(0, i)) + "...";
  }
  return std::string(text);
}

// By default dump throws on invalid UTF-8; replacing the bad bytes lets the error message be built
// anyway.
std::string Echo(const json& value) { return Cut(value.dump(-1, ' ', false, json::error_handler_t::replace)); }

std::optional<int> IntegralInt(const json& value) {
  // Unsigned must be tested first, because is_number_integer is also true for unsigned values:
  // read as int64_t, 18446744073709551615 would become -1 and pass.
  if (value.is_number_unsigned()) {
    auto u = value.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(u);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    auto i = value.get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    return std::nullopt;
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    // 5.0 gives 5 and 5.5 gives nothing. The range is checked before the cast, which would be
    // undefined outside it.
    if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
  }
  return std::nullopt;
}

// A bound-operation argument from JSON: integral numbers as int, other numbers
// as float.
BoundValue ToBoundValue(const json& value, size_t index) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) {
    // Whole numbers come first, so 2.0 is passed as the int 2. An integer too large for an int is
    // refused and not rounded to a float: 3000000000 fails, but 3000000000.0 is passed as a float.
    if (auto i = IntegralInt(value)) return *i;
    if (value.is_number_float() && std::abs(value.get<double>()) <= std::numeric_limits<float>::max())
      return static_cast<float>(value.get<double>());
    throw StepError(fmt::format("argument {} is out of range: {}", index + 1, Echo(value)));
  }
  throw StepError(fmt::format("argument {} must be a number, a bool or a string, got {}", index + 1, Echo(value)));
}

// Numbers that came from floats print with as many digits as a float holds, not
// as the double they widened to (0.1 rather than 0.10000000149011612).
void TidyNumbers(json& value) {
  if (value.is_structured()) {
    for (auto& item : value) TidyNumbers(item);
  } else if (value.is_number_float()) {
    const auto f = static_cast<float>(value.get<double>());
    // A value that is not finite as a float is left as it was.
    if (!std::isfinite(f)) return;
    if (f == 0.0f) {
      value = 0.0;  // no "-0.0"
      return;
    }
    char text[32];
    // to_chars without a precision writes the shortest text that reads back as the same float,
    // here "0.1", and strtod turns it into the nearest double. One byte of the buffer is held back
    // for the terminating zero that strtod needs.
    auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
    *end = '\0';
    value = std::strtod(text, nullptr);
  }
}

json ToJson(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

}  // namespace runner

int StepFields::Integer(const char* name) {
  const json& value = Required(name);
  if (auto i = runner::IntegralInt(value)) return *i;
  throw StepError(fmt::format("\"{}\" must be a whole number, got {}", name, runner::Echo(value)));
}

}  // namespace kerbside
