#pragma once
// A traffic car that follows a spline path; the player's collision reporter stops it.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class AITrafficSpline : public Behaviour {
 public:
  void StopMovement();
};

}  // namespace kerbside
