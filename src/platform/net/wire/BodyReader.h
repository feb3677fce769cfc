#pragma once
// Reads the typed fields of a control message body. The first field that is missing, of
// the wrong type or out of range fails the reader and is kept as its error; later reads
// return defaults, so a message reader checks ok() once at the end.

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace kerbside::net {

class BodyReader {
 public:
  explicit BodyReader(const nlohmann::json& body);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // A text of at most `maxBytes` bytes.
  std::string String(const char* key, size_t maxBytes);
  // A whole number in [lo, hi].
  int64_t Integer(const char* key, int64_t lo, int64_t hi);
  bool Bool(const char* key);
  // An optional bool: `fallback` when absent.
  bool Bool(const char* key, bool fallback);
  bool Has(const char* key) const;
  // Three finite numbers within [-limit, limit].
  std::array<float, 3> Vector(const char* key, float limit);
  // Four finite numbers of a non-zero quaternion (x, y, z, w), normalised.
  std::array<float, 4> Rotation(const char* key);
  // A map; an empty map when absent and `optional`.
  nlohmann::json Map(const char* key, bool optional);
  // A list of at most `maxItems` entries (an empty list on failure).
  const nlohmann::json& List(const char* key, size_t maxItems);

  void Fail(std::string why);

 private:
  const nlohmann::json* Field(const char* key);

  const nlohmann::json& body_;
  std::string error_;
};

}  // namespace kerbside::net
