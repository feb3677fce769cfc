#pragma once
// Spins a wheel model about its own x axis at a constant rate.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class TrafficWheel : public Behaviour {
 public:
  void Update() override;
  nlohmann::json Inspect() const override;

  float speed = 10.0f;  // degrees per frame
};

}  // namespace kerbside
