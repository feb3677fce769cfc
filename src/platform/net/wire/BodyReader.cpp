/*
 * Checks and converts the fields of a JSON body one at a time, with Field as the common gate:
 * after the first error it returns null and each read falls back to its default. The body is held
 * by reference, and List returns a reference into it, so it must outlive the reader and any list
 * taken from it.
 */
#include "platform/net/wire/BodyReader.h"

#include <cmath>

#include "platform/net/wire/NameRules.h"

namespace kerbside::net {

using nlohmann::json;

BodyReader::BodyReader(const json& body) : body_(body) {
  if (!body_.is_object()) Fail("the body is not a map");
}

void BodyReader::Fail(std::string why) {
  // An empty error means success, so a reason must never be an empty text.
  if (error_.empty()) error_ = std::move(why);
}

bool BodyReader::Has(const char* key) const { return body_.is_object() && body_.contains(key); }

const json* BodyReader::Field(const char* key) {
  if (!ok()) return nullptr;
  auto it = body_.find(key);
  if (it == body_.end()) {
    Fail(std::string("missing \"") + key + "\"");
    return nullptr;
  }
  return &*it;
}

std::string BodyReader::String(const char* key, size_t maxBytes) {
  const json* value = Field(key);
  if (!value) return {};
  if (!value->is_string()) {
    Fail(std::string("\"") + key + "\" must be a text");
    return {};
  }
  const auto& text = value->get_ref<const std::string&>();
  if (text.size() > maxBytes) {
    Fail(std::string("\"") + key + "\" is longer than " + std::to_string(maxBytes) + " bytes");
    return {};
  }
  if (!ValidUtf8(text)) {
    Fail(std::string("\"") + key + "\" is not UTF-8");
    return {};
  }
  return text;
}

int64_t BodyReader::Integer(const char* key, int64_t lo, int64_t hi) {
  const json* value = Field(key);
  // The fallback is lo, itself a valid value, so only ok() tells a failure from a real lo.
  if (!value) return lo;
  int64_t n = 0;
  if (value->is_number_unsigned()) {
    const uint64_t u = value->get<uint64_t>();
    // Tested before the cast, because 9223372036854775808 would turn into a negative number and
    // could then pass a range with a negative lo.
    if (u > static_cast<uint64_t>(INT64_MAX)) {
      Fail(std::string("\"") + key + "\" is out of range");
      return lo;
    }
    n = static_cast<int64_t>(u);
  } else if (value->is_number_integer()) {
    n = value->get<int64_t>();
  } else {
    Fail(std::string("\"") + key + "\" must be a whole number");
    return lo;
  }
  if (n < lo || n > hi) {
    Fail(std::string("\"") + key + "\" is out of range");
    return lo;
  }
  return n;
}

bool BodyReader::Bool(const char* key) {
  const json* value = Field(key);
  if (!value) return false;
  if (!value->is_boolean()) {
    Fail(std::string("\"") + key + "\" must be true or false");
    return false;
  }
  return value->get<bool>();
}

// The fallback covers only absence; a present value of the wrong type still fails the reader and
// gives false.
bool BodyReader::Bool(const char* key, bool fallback) { return Has(key) ? Bool(key) : fallback; }

std::array<float, 3> BodyReader::Vector(const char* key, float limit) {
  std::array<float, 3> out{0.0f, 0.0f, 0.0f};
  const json* value = Field(key);
  if (!value) return out;
  if (!value->is_array() || value->size() != 3) {
    Fail(std::string("\"") + key + "\" must be three numbers");
    return out;
  }
  for (size_t i = 0; i < 3; ++i) {
    const json& c = (*value)[i];
    // Anything that is not a number becomes NAN, so the finite check below rejects it as well.
    const double d = c.is_number() ? c.get<double>() : NAN;
    if (!std::isfinite(d) || std::fabs(d) > limit) {
      Fail(std::string("\"") + key + "\" must hold finite numbers within range");
      return {0.0f, 0.0f, 0.0f};
    }
    out[i] = static_cast<float>(d);
  }
  return out;
}

std::array<float, 4> BodyReader::Rotation(const char* key) {
  std::array<float, 4> out{0.0f, 0.0f, 0.0f, 1.0f};
  const json* value = Field(key);
  if (!value) return out;
  if (!value->is_array() || value->size() != 4) {
    Fail(std::string("\"") + key + "\" must be four numbers");
    return out;
  }
  double length = 0.0;
  std::array<double, 4> q{};
  for (size_t i = 0; i < 4; ++i) {
    const json& c = (*value)[i];
    q[i] = c.is_number() ? c.get<double>() : NAN;
    if (!std::isfinite(q[i]) || std::fabs(q[i]) > 2.0) {
      Fail(std::string("\"") + key + "\" is not a rotation");
      return {0.0f, 0.0f, 0.0f, 1.0f};
    }
    length += q[i] * q[i];
  }
  // This is still the squared length, so the shortest accepted quaternion has length 0.5. (0, 0,
  // 0, 0.4) gives 0.16 and is refused; (0, 0, 0, 2) gives 4, is divided by 2 and becomes (0, 0, 0,
  // 1).
  if (length < 0.25) {
    Fail(std::string("\"") + key + "\" is not a rotation");
    return out;
  }
  length = std::sqrt(length);
  for (size_t i = 0; i < 4; ++i) out[i] = static_cast<float>(q[i] / length);
  return out;
}

json BodyReader::Map(const char* key, bool optional) {
  // Only a missing key is excused; a null stored under it is not a map and fails.
  if (optional && !Has(key)) return json::object();
  const json* value = Field(key);
  if (!value) return json::object();
  if (!value->is_object()) {
    Fail(std::string("\"") + key + "\" must be a map");
    return json::object();
  }
  return *value;
}

const json& BodyReader::List(const char* key, size_t maxItems) {
  // Static because a reference to it is returned and must stay valid after the call.
  static const json kEmpty = json::array();
  const json* value = Field(key);
  if (!value) return kEmpty;
  if (!value->is_array()) {
    Fail(std::string("\"") + key + "\" must be a list");
    return kEmpty;
  }
  // Only the number of entries is limited here; what each one holds is for the caller to check.
  if (value->size() > maxItems) {
    Fail(std::string("\"") + key + "\" has more than " + std::to_string(maxItems) + " entries");
    return kEmpty;
  }
  return *value;
}

}  // namespace kerbside::net
