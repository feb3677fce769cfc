#pragma once
// How a spline follower sits on its spline: an offset from the curve in the spline's own
// frame (x to the right of the spline's forward direction, y up) and whether it turns.

#include "platform/engine/Math.h"

namespace kerbside {

struct SplineMotion {
  Vector2 offset{0.0f, 0.0f};  // x sideways, y vertical
  bool applyPosition = true;
  bool applyRotation = true;  // face the way of travel
};

}  // namespace kerbside
