#pragma once
// A scroll bar: a handle of `size` (a fraction of the track) at `value`, both within
// [0, 1]. With numberOfSteps above 1 the value snaps to that many evenly spaced stops.
// `onValueChanged` receives the new value whenever it changes.

#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace kerbside {

class Scrollbar : public Selectable {
 public:
  ValueHook<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to [0, 1] and snapped to the steps; not-a-number is refused with an error.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float size() const { return size_; }
  void SetSize(float value);
  int numberOfSteps() const { return numberOfSteps_; }
  // 0 (or 1) moves freely; a negative count is refused with an error.
  void SetNumberOfSteps(int steps);

  // The player drags the handle to `value`; ignored when unreachable.
  bool Drag(float value);

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  void Set(float value, bool notify);

  float value_ = 0.0f;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
};

}  // namespace kerbside
