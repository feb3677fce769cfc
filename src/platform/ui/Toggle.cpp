/*
 * Holds an on/off state that clicks flip and code can set.
 */
#include "platform/ui/Toggle.h"

namespace kerbside {

void Toggle::SetIsOn(bool value) {
  if (isOn_ == value) return;
  isOn_ = value;
  onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick() {
  // Checked here too, since PointerEvents::Click can deliver a click without passing through
  // Selectable::Click.
  if (IsPointerReachable()) SetIsOn(!isOn_);
}

void Toggle::Bind(Bindings& b) {
  Selectable::Bind(b);
  b.Add("SetIsOn", &Toggle::SetIsOn);
}

nlohmann::json Toggle::Inspect() const {
  auto j = Selectable::Inspect();
  j["isOn"] = isOn_;
  return j;
}

}  // namespace kerbside
