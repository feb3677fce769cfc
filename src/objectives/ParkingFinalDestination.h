#pragma once
// The hard-parking destination: touching it is enough. The vehicle freezes where it is,
// the completion view and effect play, hits stop counting and the level clears 4 s later.

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class LevelManager;
class ModificationCameraPreview;
class ParkingLevelManager;

class ParkingFinalDestination : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
  void CompleteLevel(Collider& collider);
  // Calls the gameplay controller's LevelClear; scheduled under the name "LevelClear".
  void LevelClear();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<LevelManager> levelManager;
  Ref<ParkingLevelManager> parkingLevelManager;
  Ref<GameObject> completeEffect;
  Ref<ModificationCameraPreview> cameraPreview;

  bool reached = false;
};

}  // namespace kerbside
