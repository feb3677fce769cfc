#pragma once
// One wheel of a vehicle or trailer: its visible object, which marks the wheel's centre at
// rest, its axle and its radius, and what the suspension reports while driving.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace kerbside {

enum class WheelAxle { Front, Rear };

struct VehicleWheel {
  Ref<Transform> model;  // a descendant of the vehicle; left wheels sit at negative local x
  WheelAxle axle = WheelAxle::Front;
  float radius = 0.35f;

  // Filled every physics step.
  bool grounded = false;
  float compression = 0.0f;  // 0 fully extended to 1 fully compressed
  float grip = 1.0f;         // 1 rolling, lower while the tyre slides
  float spinDegrees = 0.0f;  // how far the wheel has turned about its axle
  bool isLeft = false;       // from the model's place under the vehicle, when it is built
};

}  // namespace kerbside
