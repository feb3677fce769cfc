/*
 * Keeps a list of the non-player colliders inside a trigger, which decides when the exit hook
 * fires. Enabling makes the volume's own collider ignore the listed ones.
 */
#include "core/OnTriggerEvent.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace kerbside {

void OnTriggerEvent::OnEnable() {
  Collider* self = thisCollider.get();
  if (!self) return;
  for (const Ref<Collider>& other : ignoreColliders) {
    if (Collider* c = other.get()) Physics::IgnoreCollision(*self, *c, true);
  }
}

void OnTriggerEvent::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("Player")) return;
  touchingColliders.emplace_back(other);
  onEnterTrigger.Invoke();
}

void OnTriggerEvent::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Player")) return;
  auto it = std::find_if(touchingColliders.begin(), touchingColliders.end(),
                         [&](const Ref<Collider>& c) { return c.get() == &other; });
  // An exit without a recorded entry changes nothing and cannot fire the hook.
  if (it == touchingColliders.end()) return;
  touchingColliders.erase(it);
  // Colliders destroyed inside read empty; they no longer count as touching.
  std::erase_if(touchingColliders, [](const Ref<Collider>& c) { return !c; });
  // With two live colliders inside, the first exit leaves one and stays silent; the second empties
  // the list and fires.
  if (touchingColliders.empty()) onExitTrigger.Invoke();
}

nlohmann::json OnTriggerEvent::Inspect() const {
  auto j = Behaviour::Inspect();
  j["touching"] = touchingColliders.size();
  return j;
}

}  // namespace kerbside
