#pragma once
// The shake stage of a virtual camera: Perlin noise after a profile, scaled by an amplitude
// and a frequency gain. It offsets the camera's pose without moving the camera's object, so
// the shake never drifts. The same time always gives the same offset.

#include <memory>

#include "platform/cameras/NoiseProfile.h"
#include "platform/engine/Math.h"

namespace kerbside {

class NoiseStage {
 public:
  std::shared_ptr<NoiseProfile> profile;
  float amplitudeGain = 1.0f;
  float frequencyGain = 1.0f;

  // Advances the noise by `dt` seconds.
  void Advance(float dt) { time_ += static_cast<double>(dt) * frequencyGain; }
  double time() const { return time_; }
  // The offsets now: position in the camera's own space, orientation as Euler degrees.
  Vector3 PositionOffset() const;
  Vector3 OrientationOffset() const;

 private:
  double time_ = 0.0;
};

}  // namespace kerbside
