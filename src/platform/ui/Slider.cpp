/*
 * Keeps a number inside an editable range. Values from code, drags and normalized positions, as
 * well as range and rounding edits, all end in Set, which runs Constrain, stores the result and
 * notifies only if it differs from the old value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"

namespace kerbside {

bool Slider::CheckFinite(float value, const char* what) const {
  if (std::isfinite(value)) return true;
  Debug::LogError(Describe() + ": " + what + " must be a finite number");
  return false;
}

// The bounds are sorted first because std::clamp requires low <= high, while minValue_ may be the
// larger one.
float Slider::Constrain(float value) const {
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  float v = std::clamp(value, lo, hi);
  if (wholeNumbers_) {
    // A range holding no whole number (0.2 to 0.8) keeps the clamped value.
    const float wlo = std::ceil(lo), whi = std::floor(hi);
    // Clamped again after rounding: in 0.5 to 3.7 the whole bounds are 1 and 3, so 3.6 rounds to 4
    // and comes back to 3.
    if (wlo <= whi) v = std::clamp(std::round(v), wlo, whi);
  }
  return v;
}

void Slider::Set(float value, bool notify) {
  // NaN equals nothing, itself included, so it would pass the change test below on each call.
  // Infinity is accepted and ends at a bound.
  if (std::isnan(value)) {
    Debug::LogError(Describe() + ": value must be a number");
    return;
  }
  const float v = Constrain(value);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float value) { SetRange(value, maxValue_); }
void Slider::SetMaxValue(float value) { SetRange(minValue_, value); }

void Slider::SetRange(float min, float max) {
  // Both bounds are checked before either is stored, so a refused edit leaves the old range whole.
  if (!CheckFinite(min, "minValue") || !CheckFinite(max, "maxValue")) return;
  minValue_ = min;
  maxValue_ = max;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const {
  // A range of zero length has no positions to tell apart, so it reports 0.
  if (minValue_ == maxValue_) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) {
    Debug::LogError(Describe() + ": normalized value must be a number");
    return;
  }
  // Follows the bounds as given, even reversed: from 10 to 0, a `t` of 0.25 gives 7.5.
  SetValue(Mathf::Lerp(minValue_, maxValue_, Mathf::Clamp01(t)));
}

bool Slider::Drag(float value) {
  if (!IsPointerReachable()) return false;
  SetValue(value);
  return true;
}

void Slider::Bind(Bindings& b) {
  Selectable::Bind(b);
  b.Add("SetValue", &Slider::SetValue);
  b.Add("Drag", &Slider::Drag);
}

nlohmann::json Slider::Inspect() const {
  auto j = Selectable::Inspect();
  j["value"] = value_;
  j["minValue"] = minValue_;
  j["maxValue"] = maxValue_;
  j["wholeNumbers"] = wholeNumbers_;
  return j;
}

}  // namespace kerbside
