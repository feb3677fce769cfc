#pragma once
// One checkpoint: a trigger volume whose parent carries the level's Checkpoint chain. The
// player's vehicle or its trailer entering it passes it (when it is the current one).

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class CheckpointObject : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
  nlohmann::json Inspect() const override;

  bool useEvent = false;
  // Invoked after a pass when `useEvent` is set.
  EventHook OnPlayerEnter;
};

}  // namespace kerbside
