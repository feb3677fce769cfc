#pragma once
// One value of the settings store and its kind.

#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace kerbside {

enum class StoredKind { Int = 0, Float = 1, String = 2 };

struct StoredValue {
  std::variant<int, float, std::string> value;

  StoredKind kind() const { return static_cast<StoredKind>(value.index()); }
  bool operator==(const StoredValue&) const = default;
};

// {"int": 7000}, {"float": 0.5} or {"string": "x"}, as dumps show values.
nlohmann::json ToJson(const StoredValue& v);

}  // namespace kerbside
