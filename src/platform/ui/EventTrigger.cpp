/*
 * Forwards the player's press, release and click on an object to PointerEvents, provided the
 * object can be reached; otherwise it returns false and delivers nothing.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIHierarchy.h"

namespace kerbside {

// Group `interactable` switches are not consulted, only whether the groups block raycasts, so a
// locked group alone does not stop the trigger.
bool EventTrigger::Reachable() const {
  if (!isActiveAndEnabled()) return false;
  const GameObject& object = gameObject();
  return UIHierarchy::CanvasesEnabled(object) && UIHierarchy::Groups(object).blocksRaycasts;
}

bool EventTrigger::PointerDown() {
  if (!Reachable()) return false;
  PointerEvents::Down(gameObject());
  return true;
}

bool EventTrigger::PointerUp() {
  if (!Reachable()) return false;
  PointerEvents::Up(gameObject());
  return true;
}

bool EventTrigger::Click() {
  if (!Reachable()) return false;
  PointerEvents::Click(gameObject());
  return true;
}

void EventTrigger::Bind(Bindings& b) {
  b.Add("PointerDown", &EventTrigger::PointerDown);
  b.Add("PointerUp", &EventTrigger::PointerUp);
  b.Add("Click", &EventTrigger::Click);
}

}  // namespace kerbside
