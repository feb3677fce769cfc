#pragma once
// The HUD's engine button: remembers that it was pressed, and when its channel is raised
// (another control was used) before that, runs the reaction the scene gives it.

#include "core/GameEventListenerMB.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class EngineButton : public GameEventListenerMB {
 public:
  // Set by the first press and never cleared.
  bool hasBeenPressed = false;
  // What to do when another control is used before the engine button.
  EventHook toDoIfOtherButtonPressed;

  // Bound to the engine button.
  void GetPressed();
  void OnEventRaised() override;

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
