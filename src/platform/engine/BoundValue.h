#pragma once
// The argument of a bound operation: an int, a float, a bool or a string, as scenes,
// event hooks and the scenario runner pass them.

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace kerbside {

using BoundValue = std::variant<int, float, bool, std::string>;

// Names of the four argument kinds, for error messages.
template <class T>
constexpr const char* BoundKindName() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, bool>) return "bool";
  else return "string";
}

// Reads a bound value as T. An int widens to float; a float with no fraction narrows to int.
template <class T>
std::optional<T> BoundAs(const BoundValue& v) {
  if constexpr (std::is_same_v<T, int>) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v); f && static_cast<float>(static_cast<int>(*f)) == *f) return static_cast<int>(*f);
  } else if constexpr (std::is_same_v<T, float>) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
  }
  return std::nullopt;
}

std::string BoundValueText(const BoundValue& v);

}  // namespace kerbside
