/*
 * Keeps one flag that decides whether a raised event also runs the scene's reaction. Until
 * GetPressed has been called, each raise runs it; afterwards a raise does only the base listener's
 * work.
 */
#include "vehicle/EngineButton.h"

namespace kerbside {

void EngineButton::GetPressed() { hasBeenPressed = true; }

void EngineButton::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  if (!hasBeenPressed) toDoIfOtherButtonPressed.Invoke();
}

void EngineButton::Bind(Bindings& b) {
  b.Add("GetPressed", &EngineButton::GetPressed);
  b.Add("OnEventRaised", &EngineButton::OnEventRaised);
}

nlohmann::json EngineButton::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  j["hasBeenPressed"] = hasBeenPressed;
  return j;
}

}  // namespace kerbside
