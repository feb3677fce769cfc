#pragma once
// The garage's showcase camera, also used to present a parked vehicle. Its behaviour
// arrives with the modification garage; for now it records the target it was given.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class ModificationCameraPreview : public Behaviour {
 public:
  // Takes over the view and looks at `target` (for now: remembers it).
  void InitiateCamera(Transform& target) { this->target = Ref<Transform>(target); }
  nlohmann::json Inspect() const override {
    auto j = Behaviour::Inspect();
    j["target"] = target ? target->gameObject().name() : "";
    return j;
  }

  Ref<Transform> target;
};

}  // namespace kerbside
