#pragma once
// How the chase camera sits behind its car: distance back, height above, downward pitch and
// extra yaw in degrees. A towing job uses a longer one, for example.

namespace kerbside {

struct ChaseCameraConfig {
  float distance = 6.0f;
  float height = 2.0f;
  float pitch = 7.0f;
  float yaw = 0.0f;

  bool operator==(const ChaseCameraConfig&) const = default;
};

}  // namespace kerbside
