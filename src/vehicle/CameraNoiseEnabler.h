#pragma once
// Shakes the virtual camera on its object on demand (a crash, a rough road).

#include <memory>

#include "platform/engine/Behaviour.h"

namespace kerbside {

class NoiseProfile;

class CameraNoiseEnabler : public Behaviour {
 public:
  // The shake profile.
  std::shared_ptr<NoiseProfile> settings;

  // Gives the virtual camera a noise stage with the profile.
  void StartNoise();

  static void Bind(Bindings& b);
};

}  // namespace kerbside
