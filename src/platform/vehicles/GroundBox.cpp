/*
 * Geometry for rectangles turned by a yaw on the ground plane, with the half sizes measured from
 * the centre. Overlaps settles distant pairs with circles about the two centres before it compares
 * the rectangles along their own axes, while DistanceTo first turns the point into the box's
 * frame.
 */
#include "platform/vehicles/GroundBox.h"

#include <algorithm>
#include <cmath>

namespace kerbside {

GroundBox GroundBox::Inflated(double by) const {
  GroundBox b = *this;
  // A negative `by` shrinks the box: a half length of 0.5 with `by` at -0.8 stops at 0 instead of
  // turning negative.
  b.halfLength = std::max(0.0, halfLength + by);
  b.halfWidth = std::max(0.0, halfWidth + by);
  return b;
}

double GroundBox::BoundingRadius() const { return std::hypot(halfLength, halfWidth); }

std::array<std::array<double, 2>, 4> GroundBox::Corners() const {
  const double fx = std::sin(yaw) * halfLength, fz = std::cos(yaw) * halfLength;
  const double rx = std::cos(yaw) * halfWidth, rz = -std::sin(yaw) * halfWidth;
  return {{{x + fx + rx, z + fz + rz}, {x + fx - rx, z + fz - rz}, {x - fx - rx, z - fz - rz}, {x - fx + rx, z - fz + rz}}};
}

bool GroundBox::Overlaps(const GroundBox& other) const {
  const double dx = other.x - x, dz = other.z - z;
  const double reach = std::sqrt(halfLength * halfLength + halfWidth * halfWidth) +
                       std::sqrt(other.halfLength * other.halfLength + other.halfWidth * other.halfWidth);
  if (dx * dx + dz * dz > reach * reach) return false;
  // Separating axes: the forward and right axes of each rectangle.
  const double s1 = std::sin(yaw), c1 = std::cos(yaw);
  const double s2 = std::sin(other.yaw), c2 = std::cos(other.yaw);
  const double axes[4][2] = {{s1, c1}, {c1, -s1}, {s2, c2}, {c2, -s2}};
  for (const auto& a : axes) {
    // How far both boxes reach from their centres along this axis, added up. Centres farther apart
    // than that leave a gap, which proves the boxes separate; an exact match leaves none, so
    // touching boxes overlap.
    const double extent = std::abs(a[0] * s1 + a[1] * c1) * halfLength + std::abs(a[0] * c1 - a[1] * s1) * halfWidth +
                          std::abs(a[0] * s2 + a[1] * c2) * other.halfLength +
                          std::abs(a[0] * c2 - a[1] * s2) * other.halfWidth;
    if (std::abs(a[0] * dx + a[1] * dz) > extent) return false;
  }
  return true;
}

double GroundBox::DistanceTo(double px, double pz) const {
  const double dx = px - x, dz = pz - z;
  const double along = dx * std::sin(yaw) + dz * std::cos(yaw);
  const double across = dx * std::cos(yaw) - dz * std::sin(yaw);
  const double ox = std::max(std::abs(across) - halfWidth, 0.0);
  const double oz = std::max(std::abs(along) - halfLength, 0.0);
  return std::hypot(ox, oz);
}

}  // namespace kerbside
