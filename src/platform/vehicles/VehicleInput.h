#pragma once
// What the driver asks of a vehicle, apart from the vehicle itself: a keyboard in a window,
// the on-screen pedals, the autopilot or a script fills it, and the vehicle's controller
// reads it every physics step and turns it into torque, brakes and steering. Values out of
// range are clamped when read. Disabling the component reads as no input.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class VehicleInput : public Behaviour {
 public:
  float throttle = 0.0f;   // 0 to 1
  float brake = 0.0f;      // 0 to 1; with auto-reverse, held at a standstill it reverses
  float steer = 0.0f;      // -1 full left to 1 full right
  float handbrake = 0.0f;  // 0 to 1
  float boost = 0.0f;      // 0 to 1: nitrous, where the vehicle has it

  // Lets go of everything.
  void Clear();

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
