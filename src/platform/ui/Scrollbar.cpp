/*
 * Keeps a bar's value within [0, 1] and on its stops. Code, drags and step changes all go through
 * Set, which clamps, snaps, stores and then notifies; the handle size is separate and notifies
 * nobody.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"

namespace kerbside {

void Scrollbar::Set(float value, bool notify) {
  if (std::isnan(value)) {
    Debug::LogError(Describe() + ": value must be a number");
    return;
  }
  float v = Mathf::Clamp01(value);
  // 5 steps leave 4 gaps: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. A single step would divide by
  // zero, so it moves freely.
  if (numberOfSteps_ > 1) {
    const float stops = static_cast<float>(numberOfSteps_ - 1);
    v = std::round(v * stops) / stops;
  }
  // Compared after snapping, so a drag that stays on the same stop notifies nobody.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetValue(float value) { Set(value, true); }
void Scrollbar::SetValueWithoutNotify(float value) { Set(value, false); }

void Scrollbar::SetSize(float value) {
  if (std::isnan(value)) {
    Debug::LogError(Describe() + ": size must be a number");
    return;
  }
  size_ = Mathf::Clamp01(value);
}

void Scrollbar::SetNumberOfSteps(int steps) {
  if (steps < 0) {
    Debug::LogError(Describe() + ": number of steps must not be negative, got " + std::to_string(steps));
    return;
  }
  numberOfSteps_ = steps;
  Set(value_, true);
}

bool Scrollbar::Drag(float value) {
  if (!IsPointerReachable()) return false;
  SetValue(value);
  return true;
}

void Scrollbar::Bind(Bindings& b) {
  Selectable::Bind(b);
  b.Add("SetValue", &Scrollbar::SetValue);
  b.Add("Drag", &Scrollbar::Drag);
}

nlohmann::json Scrollbar::Inspect() const {
  auto j = Selectable::Inspect();
  j["value"] = value_;
  j["size"] = size_;
  return j;
}

}  // namespace kerbside
