#pragma once
// An on/off switch. A click flips it; `onValueChanged` receives the new state whenever it
// changes, from a click or from code.

#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace kerbside {

class Toggle : public Selectable {
 public:
  ValueHook<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Notifies `onValueChanged` when the state changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

  void OnPointerClick() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  bool isOn_ = false;
};

}  // namespace kerbside
