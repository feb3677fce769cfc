#pragma once
// A pointer that turns toward its target: the guidance arrow riding on the player's
// vehicle, or a pointer that targets the vehicle itself. Within about √furthestDist units
// it keeps its rotation. In free roam it switches itself off.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class ArrowLookAt : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  void ChangeTarget(Transform& target);
  // Shows the arrow's meshes only while the player's vehicle is not reversing.
  void CheckPlayerDirection();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<Transform> Target;
  bool smooth = true;
  float damping = 6.0f;
  int furthestDist = 50;
  bool isPlayer = false;
  bool alreadyRotatedPlayer = false;

 private:
  void FindVehicle();
};

}  // namespace kerbside
