#pragma once
// A trigger volume that reacts to the player only, while `ShouldInvoke` is set.

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class Collider;

class OnPlayerTriggerEvent : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  nlohmann::json Inspect() const override;

  EventHook onEnterTrigger;
  EventHook onExitTrigger;
  bool ShouldInvoke = false;
};

}  // namespace kerbside
