#pragma once
// Turns the showroom's turntable about its vertical axis, on game time.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class Turntable : public Behaviour {
 public:
  void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime, 0.0f}); }

  float degreesPerSecond = 18.0f;
};

}  // namespace kerbside
