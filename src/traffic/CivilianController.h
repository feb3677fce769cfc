#pragma once
// A pedestrian of the town: it plays idle animations and switches between walking and
// running in the zones on its path, and dies when a vehicle moving faster than 3.5 units
// per second runs into it; 3 s (real time) later its path object goes, with everything
// under it. The pedestrian walks with a WaypointMover and carries a rigid body and a
// collider; its object is a grandchild of its path object.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace kerbside {

class Animator;

class CivilianController : public Behaviour {
 public:
  static constexpr float kDeadlySpeed = 3.5f;  // units per second of the vehicle's body
  static constexpr float kRemoveAfter = 3.0f;  // seconds of real time
  static constexpr float kRunSpeed = 5.0f;
  static constexpr float kWalkSpeed = 2.5f;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  // Sets that trigger on the animation controller.
  void PlayAnimation(const std::string& animName);

  bool dead() const { return dead_; }

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<Animator> civilianAnim;

 private:
  Animator* Anim();
  void Die();
  Routine RemoveLater();

  bool dead_ = false;
};

}  // namespace kerbside
