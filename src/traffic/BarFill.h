#pragma once
// The share of a HUD bar to fill for `left` of `max`: within 0 and 1, and 0 when the
// maximum is 0 or less (nothing to show a share of).

#include <cmath>

#include "platform/engine/Math.h"

namespace kerbside {

inline float BarFill(float left, float max) {
  if (!(max > 0.0f) || std::isnan(left)) return 0.0f;
  return Mathf::Clamp01(left / max);
}

}  // namespace kerbside
