/*
 * Filters what enters the trigger by tag and passes its own transform to the chain on its parent,
 * which decides whether the entry counts.
 */
#include "objectives/CheckpointObject.h"

#include <nlohmann/json.hpp>

#include "objectives/Checkpoint.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kerbside {

void CheckpointObject::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player") && !other.CompareTag("Trailer")) return;
  Transform* parent = transform().parent();
  Checkpoint* chain = parent ? parent->gameObject().GetComponent<Checkpoint>() : nullptr;
  // Ends here for a checkpoint out of turn, so the event below fires just for a pass the chain
  // accepted.
  if (!chain || !chain->ChangeCheckpoint(transform())) return;
  if (useEvent) OnPlayerEnter.Invoke();
}

nlohmann::json CheckpointObject::Inspect() const {
  auto j = Behaviour::Inspect();
  j["useEvent"] = useEvent;
  return j;
}

}  // namespace kerbside
