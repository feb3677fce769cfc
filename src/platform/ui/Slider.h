#pragma once
// A slider over a range: its value is always within [minValue, maxValue] (a reversed range
// is taken low to high) and a whole number when `wholeNumbers` is set. `onValueChanged`
// receives the new value whenever it changes, from a drag or from code, range edits included.

#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace kerbside {

class Slider : public Selectable {
 public:
  ValueHook<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Range edits clamp the value into the new range. A bound that is not finite is refused
  // with an error.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetRange(float min, float max);
  void SetWholeNumbers(bool value);

  float value() const { return value_; }
  // Clamped into the range (and rounded with wholeNumbers); a value that is not a number
  // is refused with an error and changes nothing.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value's position in the range, 0 at minValue and 1 at maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // The player drags the handle to `value`; ignored when unreachable.
  bool Drag(float value);

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  float Constrain(float value) const;
  void Set(float value, bool notify);
  bool CheckFinite(float value, const char* what) const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace kerbside
