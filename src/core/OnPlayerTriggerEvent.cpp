/*
 * Fires one hook when a collider tagged Player enters and another when it leaves. ShouldInvoke is
 * read at each contact, so clearing it in between silences the exit.
 */
#include "core/OnPlayerTriggerEvent.h"

#include "platform/physics/Collider.h"

namespace kerbside {

void OnPlayerTriggerEvent::OnTriggerEnter(Collider& other) {
  if (ShouldInvoke && other.CompareTag("Player")) onEnterTrigger.Invoke();
}

void OnPlayerTriggerEvent::OnTriggerExit(Collider& other) {
  if (ShouldInvoke && other.CompareTag("Player")) onExitTrigger.Invoke();
}

nlohmann::json OnPlayerTriggerEvent::Inspect() const {
  auto j = Behaviour::Inspect();
  j["ShouldInvoke"] = ShouldInvoke;
  return j;
}

}  // namespace kerbside
