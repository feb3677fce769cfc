#pragma once
// A trigger volume that reacts to everything but the player: each entry fires
// `onEnterTrigger`, and the last one to leave fires `onExitTrigger`.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class Collider;

class OnTriggerEvent : public Behaviour {
 public:
  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  nlohmann::json Inspect() const override;

  EventHook onEnterTrigger;
  EventHook onExitTrigger;
  std::vector<Ref<Collider>> ignoreColliders;
  Ref<Collider> thisCollider;
  std::vector<Ref<Collider>> touchingColliders;
};

}  // namespace kerbside
