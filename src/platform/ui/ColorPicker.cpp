/*
 * Holds a chosen colour and tells listeners when it changes. Changes from code and from the player
 * both end in Set, which refuses NaN, clamps, compares, and only then stores and notifies.
 */
#include "platform/ui/ColorPicker.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"

namespace kerbside {

void ColorPicker::Set(const Color& value, bool notify) {
  if (std::isnan(value.r) || std::isnan(value.g) || std::isnan(value.b) || std::isnan(value.a)) {
    Debug::LogError(Describe() + ": colour components must be numbers");
    return;
  }
  const Color c{Mathf::Clamp01(value.r), Mathf::Clamp01(value.g), Mathf::Clamp01(value.b), Mathf::Clamp01(value.a)};
  // Compared after clamping: setting red to 1.5 when it is already 1 changes nothing and fires no
  // event.
  if (c == color_) return;
  color_ = c;
  if (notify) onValueChanged.Invoke(color_);
}

void ColorPicker::SetColor(const Color& value) { Set(value, true); }
void ColorPicker::SetColorWithoutNotify(const Color& value) { Set(value, false); }

bool ColorPicker::Pick(const Color& value) {
  if (!IsPointerReachable()) return false;
  SetColor(value);
  // True means the picker was reachable, even if the colour stayed the same.
  return true;
}

nlohmann::json ColorPicker::Inspect() const {
  auto j = Selectable::Inspect();
  j["color"] = color_;
  return j;
}

}  // namespace kerbside
