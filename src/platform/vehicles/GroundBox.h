#pragma once
// A rectangle on the ground: the footprint of an obstacle or of a vehicle, for the
// autopilot's planning. Its half length runs along its yaw's forward axis, its half width
// along the right axis.

#include <array>

#include "platform/vehicles/GroundPose.h"

namespace kerbside {

struct GroundBox {
  double x = 0.0;
  double z = 0.0;
  double yaw = 0.0;         // radians, as GroundPose
  double halfLength = 0.5;  // along forward
  double halfWidth = 0.5;   // along right

  // The box grown by `by` metres on every side.
  GroundBox Inflated(double by) const;
  // Radius of the circle about the centre that holds the box.
  double BoundingRadius() const;
  // The four corners, going round.
  std::array<std::array<double, 2>, 4> Corners() const;
  // Whether the two rectangles share any ground (touching edges count).
  bool Overlaps(const GroundBox& other) const;
  // Distance from a point to the rectangle; 0 inside.
  double DistanceTo(double px, double pz) const;
  bool operator==(const GroundBox&) const = default;
};

}  // namespace kerbside
