#pragma once
// A vehicle's place on flat ground as the autopilot plans with it: x and z in world metres
// and the yaw in radians (0 faces +z, growing clockwise seen from above, as the world's yaw
// does). Driving a signed distance along a circle of signed curvature (positive bends right)
// moves it exactly, forwards or backwards.

#include <cmath>

#include "platform/engine/Math.h"

namespace kerbside {

struct GroundPose {
  double x = 0.0;
  double z = 0.0;
  double yaw = 0.0;

  static constexpr double kPi = 3.14159265358979323846;

  // A pose from a world position and a yaw in degrees.
  static GroundPose FromWorld(const Vector3& position, float yawDegrees) {
    return {position.x, position.z, yawDegrees * kPi / 180.0};
  }
  // The yaw in degrees in [0, 360).
  float YawDegrees() const {
    double d = std::fmod(yaw * 180.0 / kPi, 360.0);
    if (d < 0.0) d += 360.0;
    return static_cast<float>(d);
  }
  // Angle wrapped into (-pi, pi].
  static double WrapAngle(double a) {
    a = std::fmod(a + kPi, 2.0 * kPi);
    if (a <= 0.0) a += 2.0 * kPi;
    return a - kPi;
  }

  double forwardX() const { return std::sin(yaw); }
  double forwardZ() const { return std::cos(yaw); }
  double rightX() const { return std::cos(yaw); }
  double rightZ() const { return -std::sin(yaw); }

  // The pose after driving `distance` metres (negative: backwards) along a circle of
  // `curvature` (1 / radius; positive turns right, 0 is straight).
  GroundPose Advanced(double distance, double curvature) const {
    if (std::abs(curvature) < 1e-9) return {x + distance * forwardX(), z + distance * forwardZ(), yaw};
    const double yaw2 = yaw + curvature * distance;
    return {x + (std::cos(yaw) - std::cos(yaw2)) / curvature, z + (std::sin(yaw2) - std::sin(yaw)) / curvature, yaw2};
  }
  // The same pose moved `distance` metres along its own forward axis.
  GroundPose Shifted(double distance) const { return Advanced(distance, 0.0); }

  double DistanceTo(const GroundPose& other) const { return std::hypot(other.x - x, other.z - z); }
  // Signed heading difference other - this in (-pi, pi].
  double YawTo(const GroundPose& other) const { return WrapAngle(other.yaw - yaw); }
};

}  // namespace kerbside
