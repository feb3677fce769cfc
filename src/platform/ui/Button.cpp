#include "platform/ui/Button.h"

namespace kerbside {

// Reachability is checked again here: a pointer event may come straight from
// PointerEvents (a tap on the object) rather than through Click or PointerDown.
void Button::OnPointerClick() {
  if (IsPointerReachable()) onClick.Invoke();
}

void Button::OnPointerDown() {
  if (IsPointerReachable()) onPointerDown.Invoke();
}

void Button::OnPointerUp() {
  if (pressed_ || IsPointerReachable()) onPointerUp.Invoke();
}

nlohmann::json Button::Inspect() const {
  auto j = Selectable::Inspect();
  j["pressed"] = pressed_;
  return j;
}

}  // namespace kerbside
