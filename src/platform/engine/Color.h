/*
 * Defines a plain colour value with named constants, blending and the JSON hooks that
 * nlohmann::json finds by argument-dependent lookup.
 */
#pragma once
// An RGBA colour with components in [0, 1].

#include <nlohmann/json_fwd.hpp>

namespace kerbside {

struct Color {
  // A default-constructed colour is opaque white.
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // Transparent black, so a blend towards White passes through half-transparent grey: at t = 0.5
  // every component is 0.5.
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // Compares components exactly, with no tolerance for rounding after a Lerp.
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(const Color& a, const Color& b, float t);
};

void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace kerbside
