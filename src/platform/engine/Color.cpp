/*
 * Blends colours and converts them to and from JSON arrays in r, g, b, a order.
 */
#include "platform/engine/Color.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace kerbside {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  // Clamping keeps the result between the two colours: t = 1.5 gives b, not a value beyond it.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }

void from_json(const nlohmann::json& j, Color& c) {
  c.r = j.at(0).get<float>();
  c.g = j.at(1).get<float>();
  c.b = j.at(2).get<float>();
  // Alpha is optional, so [1, 0, 0] reads as opaque red. Fewer than three elements make at()
  // throw.
  c.a = j.size() > 3 ? j.at(3).get<float>() : 1.0f;
}

}  // namespace kerbside
