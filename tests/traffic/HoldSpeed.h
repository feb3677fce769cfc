#pragma once
// Holds its vehicle's body at a speed along +z every physics step, as a driver on the
// throttle would; past `wrapAt` metres the vehicle is put back 200 m, so it never runs
// off the ground.

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

class HoldSpeed : public Behaviour {
 public:
  float metresPerSecond = 0.0f;
  float wrapAt = 100.0f;

  void SetKmh(float kmh) { metresPerSecond = kmh / 3.6f; }
  void FixedUpdate() override {
    if (transform().position().z > wrapAt) transform().SetPosition(transform().position() - Vector3(0, 0, 200));
    GetComponent<Rigidbody>()->SetVelocity({0, 0, metresPerSecond});
  }
};

}  // namespace kerbside
