#pragma once
// Swings a door panel about its hinge to follow its animator: open in the "Open" state,
// shut otherwise. It runs on real time, as the passenger stops that open doors do.

#include "platform/anim/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class DoorSwing : public Behaviour {
 public:
  Ref<Animator> animator;
  float openAngle = 75.0f;     // degrees about the hinge's up axis
  float degreesPerSecond = 150.0f;

  void Update() override {
    const Animator* a = animator.get();
    const float target = a && a->IsInState("Open") ? openAngle : 0.0f;
    const Vector3 e = transform().localEulerAngles();
    const float now = Mathf::MoveTowards(Mathf::DeltaAngle(0.0f, e.y), target, degreesPerSecond * Time::unscaledDeltaTime);
    transform().SetLocalEulerAngles({e.x, now, e.z});
  }
};

}  // namespace kerbside
