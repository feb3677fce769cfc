#pragma once
// A trigger on the camera that makes the scenery it is inside see-through (OccludeWhenPointed).
// When the chase camera moves out of the way of what hides the car by itself, this trigger
// steps aside.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class ChaseCamera;

class CameraOcclude : public Behaviour {
 public:
  // The chase camera; found in the scene when empty.
  Ref<ChaseCamera> _Camera;
  // Look at the chase camera's own occlusion handling.
  bool useChaseCamera = true;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace kerbside
