#pragma once
// The shortest ways for a car that drives forwards and backwards with a fixed turning radius
// to get from one pose to another on open ground: the Reeds-Shepp families of at most five
// arcs and straights. The autopilot's planner uses them to finish its search exactly on the
// target pose and to estimate what is left to drive.

#include <array>
#include <vector>

#include "platform/vehicles/GroundPose.h"

namespace kerbside {

class ReedsShepp {
 public:
  struct Segment {
    double curvature = 0.0;  // 1 / radius, positive turns right; 0 is straight
    double length = 0.0;     // metres, negative drives backwards
  };
  struct Path {
    std::array<Segment, 5> segments{};
    int count = 0;
    // Metres driven, forwards and backwards alike.
    double Length() const;
    // The number of changes between forwards and backwards.
    int Reversals() const;
    // The pose reached driving the path from `from`.
    GroundPose End(const GroundPose& from) const;
  };

  // Every path of the families from `from` to `to` for `radius`, each checked to end on
  // `to`, shortest first. Empty only for a radius of 0 or less.
  static std::vector<Path> Candidates(const GroundPose& from, const GroundPose& to, double radius);
  // The pose `distance` metres (of driving, either way) into the path.
  static GroundPose PoseAt(const GroundPose& from, const Path& path, double distance);
};

}  // namespace kerbside
