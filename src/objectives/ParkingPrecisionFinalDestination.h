#pragma once
// The precision bay: every sensor of the bay covered, the vehicle almost stopped and
// aligned with the bay within 5 degrees. The vehicle is then glided into place, the
// completion view and effect play, and the level clears 4 s later.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class GameEvent;
class LevelManager;
class ModificationCameraPreview;
class OnPlayerTriggerEvent;
class ParkingCameraSystem;
class ParkingLevelManager;
class StopPlayer;
class VehicleController;

class ParkingPrecisionFinalDestination : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void EnterTrig();
  void ExitTrig();
  void CompleteLevel();
  // Calls the gameplay controller's LevelClear; scheduled under the name "LevelClear".
  void LevelClear();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // Whether a vehicle yaw lines up with the bay's yaw within 5 degrees, across 0/360.
  static bool Aligned(float vehicleYaw, float bayYaw);

  Ref<LevelManager> levelManager;
  Ref<ParkingLevelManager> parkingLevelManager;
  Ref<GameObject> completeEffect;
  Ref<ModificationCameraPreview> cameraPreview;
  Ref<ParkingCameraSystem> parkingCameraSystem;
  Ref<StopPlayer> stopPlayer;
  std::shared_ptr<GameEvent> onDoneParking;
  std::vector<Ref<OnPlayerTriggerEvent>> allDetectors;
  std::vector<Ref<GameObject>> allDetectorsMeshes;
  bool useAngleCheck = true;
  bool useReverseCheck = false;
  bool useSpeedCheck = true;

  // --- run time ---
  int hitColsCount = 0;
  bool startTimer = false;
  bool checkingAngle = false;
  bool checkingSpeed = false;
  bool checkingColliders = false;
  Ref<GameObject> player;
  Ref<VehicleController> controller;
  bool reached = false;

 private:
  void SetSensorsListening(bool on);
};

}  // namespace kerbside
