#pragma once
// A point on a spline: where it is, which way the spline runs there, and the frame around
// that direction (world up kept as close as the direction allows).

#include "platform/engine/Math.h"

namespace kerbside {

// The way a follower runs along its spline.
enum class SplineDirection : int { Forward = 1, Backward = -1 };

struct SplineSample {
  Vector3 position{0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};  // along the spline, towards percent 1
  Vector3 up{0.0f, 1.0f, 0.0f};
  Vector3 right{1.0f, 0.0f, 0.0f};
  double percent = 0.0;
};

}  // namespace kerbside
