#pragma once
// A push button with press and release hooks of its own, for hold-to-act controls (a
// refuelling button, a pedal): the button's ordinary handling runs first, then the hook.

#include "platform/engine/EventHook.h"
#include "platform/ui/Button.h"

namespace kerbside {

class EventTriggButton : public Button {
 public:
  void OnPointerDown() override;
  void OnPointerUp() override;

  EventHook& onDown() { return mOnDown; }
  EventHook& onUp() { return mOnUp; }

  EventHook mOnDown;
  EventHook mOnUp;
};

}  // namespace kerbside
