/*
 * Scans a collision's contacts for the highest relative speed, starting the maximum at zero.
 */
#include "platform/physics/Collision.h"

#include <algorithm>

namespace kerbside {

float Collision::MaxContactSpeed() const {
  float fastest = 0.0f;
  for (const ContactPoint& p : contacts) fastest = std::max(fastest, p.relativeSpeed);
  return fastest;
}

}  // namespace kerbside
