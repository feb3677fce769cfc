#pragma once
// A camera-shake profile asset: layers of smooth noise on the camera's position (in metres)
// and orientation (in degrees), each with an amplitude and a frequency (cycles per second)
// per axis. Several layers add up, like octaves.

#include <vector>

#include "platform/engine/Math.h"

namespace kerbside {

class NoiseProfile {
 public:
  struct Layer {
    Vector3 amplitude{0.0f};
    Vector3 frequency{1.0f};
  };

  std::vector<Layer> position;
  std::vector<Layer> orientation;

  // A profile with one layer each, the same amplitude and frequency on every axis.
  static NoiseProfile Uniform(float positionAmplitude, float orientationAmplitude, float frequency);
};

}  // namespace kerbside
