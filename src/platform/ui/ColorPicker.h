#pragma once
// A colour chooser (smoke and headlight colours in the tuning panel). `onValueChanged`
// receives the new colour whenever it changes, from the player or from code.

#include "platform/engine/Color.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace kerbside {

class ColorPicker : public Selectable {
 public:
  ValueHook<Color> onValueChanged;

  const Color& color() const { return color_; }
  // Each component is clamped to [0, 1]; a component that is not a number is refused
  // with an error and nothing changes.
  void SetColor(const Color& value);
  void SetColorWithoutNotify(const Color& value);

  // The player picks a colour; ignored when unreachable.
  bool Pick(const Color& value);

  nlohmann::json Inspect() const override;

 private:
  void Set(const Color& value, bool notify);

  Color color_ = Color::White();
};

}  // namespace kerbside
