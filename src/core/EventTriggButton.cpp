/*
 * Overrides the press and release handlers to add a hook to each.
 */
#include "core/EventTriggButton.h"

namespace kerbside {

void EventTriggButton::OnPointerDown() {
  Button::OnPointerDown();
  mOnDown.Invoke();
}

void EventTriggButton::OnPointerUp() {
  Button::OnPointerUp();
  mOnUp.Invoke();
}

}  // namespace kerbside
