#pragma once
// A push button: `onClick` when clicked, `onPointerDown` and `onPointerUp` when pressed and
// released (hold-to-act controls such as a brake pedal). A derived button that adds hooks
// of its own overrides OnPointerDown/OnPointerUp and calls these first.

#include "platform/engine/EventHook.h"
#include "platform/ui/Selectable.h"

namespace kerbside {

class Button : public Selectable {
 public:
  EventHook onClick;
  EventHook onPointerDown;
  EventHook onPointerUp;

  // The button's own handling of what PointerEvents delivers.
  void OnPointerClick() override;
  void OnPointerDown() override;
  void OnPointerUp() override;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
