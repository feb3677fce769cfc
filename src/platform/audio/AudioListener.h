#pragma once
// The ears of the scene, on the main camera, and the global volume every source is heard
// at: 1 full, 0 silent (the game's sound switch). The volume belongs to the running engine,
// so a new engine starts at 1.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class AudioListener : public Behaviour {
 public:
  static float volume();
  // Clamped to [0, 1]; a value that is not a number is refused with an error.
  static void SetVolume(float value);

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
