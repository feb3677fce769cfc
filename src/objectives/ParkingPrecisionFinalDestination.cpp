/*
 * Completes the level when a vehicle in the bay passes the speed, angle and sensor tests. Start
 * wires the sensors to hitColsCount; OnTriggerEnter picks the vehicle and arms startTimer, or
 * mutes the sensors if it faces the wrong way; Update runs the tests while armed. CompleteLevel
 * then freezes and places the vehicle and schedules LevelClear, and reached stops further testing.
 */
#include "objectives/ParkingPrecisionFinalDestination.h"

#include <cmath>

#include "core/GameControllerScript.h"
#include "core/GameEvent.h"
#include "core/LevelManager.h"
#include "core/OnPlayerTriggerEvent.h"
#include "objectives/ParkingCameraSystem.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/StopPlayer.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "vehicle/ModificationCameraPreview.h"

namespace kerbside {
namespace {

GameControllerScript* Controller(const Ref<LevelManager>& manager) {
  return manager ? manager->gameController.get() : nullptr;
}

float Yaw(const Transform& t) { return t.eulerAngles().y; }

}  // namespace

// The limit is exclusive: 4.9 degrees off to either side passes, and exactly 5 does not.
bool ParkingPrecisionFinalDestination::Aligned(float vehicleYaw, float bayYaw) {
  // Compared across the 0/360 seam: a car at 359 degrees in a bay at 1 degree is 2 degrees off.
  return std::abs(Mathf::DeltaAngle(bayYaw, vehicleYaw)) < 5.0f;
}

void ParkingPrecisionFinalDestination::Start() {
  for (const Ref<OnPlayerTriggerEvent>& sensor : allDetectors) {
    if (!sensor) continue;
    sensor->onEnterTrigger.AddListener([this] { EnterTrig(); });
    sensor->onExitTrigger.AddListener([this] { ExitTrig(); });
  }
}

void ParkingPrecisionFinalDestination::SetSensorsListening(bool on) {
  for (const Ref<OnPlayerTriggerEvent>& sensor : allDetectors) {
    if (sensor) sensor->ShouldInvoke = on;
  }
}

void ParkingPrecisionFinalDestination::EnterTrig() { hitColsCount = Mathf::SaturatingAdd(hitColsCount, 1); }
void ParkingPrecisionFinalDestination::ExitTrig() { hitColsCount = Mathf::SaturatingSub(hitColsCount, 1); }

void ParkingPrecisionFinalDestination::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player") || reached) return;
  if (ParkingCameraSystem* camera = parkingCameraSystem.get()) camera->ShowCameraParking();
  // Kept for CompleteLevel, which searches upward from this object for the body to freeze.
  player = Ref<GameObject>(other.gameObject());
  controller = Ref<VehicleController>(VehicleRegistry::ActivePlayerVehicle());
  // Heading gate: a vehicle facing the wrong way is told to reverse and its sensors stay deaf.
  float difference = std::abs(Yaw(other.transform().root()) - Yaw(transform()));
  // The yaws are subtracted raw, and the 90 to 270 band copes with the wrap: 350 against 10 gives
  // 340 and passes, being really 20 degrees apart, while 190 against 10 gives 180 and is refused.
  if (useReverseCheck && difference >= 90.0f && difference <= 270.0f) {
    SetSensorsListening(false);
    if (GameControllerScript* game = Controller(levelManager)) game->TellPlayerToReverse();
  } else {
    startTimer = true;
    SetSensorsListening(true);
  }
}

void ParkingPrecisionFinalDestination::OnTriggerExit(Collider& other) {
  // Unlike entry, leaving is handled even after reached is set, so the hold on the view is
  // released then too.
  if (!other.CompareTag("Player")) return;
  if (ParkingCameraSystem* camera = parkingCameraSystem.get()) {
    // Same effect as HideCameraParking: the hold ends but the view stays up until the sensor's
    // next exit event closes it.
    camera->dontHideAuto = false;
    camera->ShowCamera();
  }
  startTimer = false;
  if (ParkingLevelManager* parking = parkingLevelManager.get()) parking->ClosePrecision();
}

void ParkingPrecisionFinalDestination::Update() {
  if (!startTimer || reached) return;
  VehicleController* car = controller.get();
  // Worked out afresh on each armed frame; with the check switched on, a missing vehicle fails it.
  checkingSpeed = !useSpeedCheck || (car && car->speed() < 1.0f);
  if (!useAngleCheck) {
    checkingAngle = true;
  } else if (car && Aligned(Yaw(car->transform()), Yaw(transform()))) {
    checkingAngle = true;
  } else if (ParkingLevelManager* parking = parkingLevelManager.get()) {
    // This can run on many frames in a row; AskForPrecision does nothing when the prompt is
    // already up.
    parking->AskForPrecision();
  }
  // The cast keeps the comparison signed. Against the unsigned size(), a count below zero would
  // convert to a huge value and pass.
  checkingColliders = hitColsCount >= static_cast<int>(allDetectors.size());
  if (checkingSpeed && checkingAngle && checkingColliders) {
    for (const Ref<GameObject>& mesh : allDetectorsMeshes) {
      if (mesh) mesh->SetActive(false);
    }
    startTimer = false;
    reached = true;
    if (GameControllerScript* game = Controller(levelManager)) game->CloseParkingBar();
    CompleteLevel();
  }
}

void ParkingPrecisionFinalDestination::CompleteLevel() {
  if (GameObject* go = player.get()) {
    if (Rigidbody* body = go->GetComponentInParent<Rigidbody>()) body->SetKinematic(true);
  }
  // StopPlayer acts on the registered player vehicle: it glides it to this object's pose over 1 s
  // and makes its body non-kinematic again 2 s after the call.
  if (StopPlayer* stop = stopPlayer.get()) stop->StopPlayerKinematic(transform());
  // Bind exposes CompleteLevel by name, so the flag is set here too rather than relying on Update.
  reached = true;
  if (completeEffect) completeEffect->SetActive(true);
  if (ModificationCameraPreview* preview = cameraPreview.get(); preview && controller) {
    preview->InitiateCamera(controller->transform());
  }
  if (ParkingLevelManager* parking = parkingLevelManager.get()) parking->waitingForLevelComplete = true;
  if (onDoneParking) onDoneParking->Raise();
  // The 4 s wait outlasts both the glide and the release that StopPlayer runs.
  Invoke("LevelClear", 4.0f, [this] { LevelClear(); });
}

void ParkingPrecisionFinalDestination::LevelClear() {
  if (GameControllerScript* game = Controller(levelManager)) game->LevelClear();
}

void ParkingPrecisionFinalDestination::Bind(Bindings& b) {
  b.Add("EnterTrig", &ParkingPrecisionFinalDestination::EnterTrig);
  b.Add("ExitTrig", &ParkingPrecisionFinalDestination::ExitTrig);
  b.Add("CompleteLevel", &ParkingPrecisionFinalDestination::CompleteLevel);
  b.Add("LevelClear", &ParkingPrecisionFinalDestination::LevelClear);
}

nlohmann::json ParkingPrecisionFinalDestination::Inspect() const {
  auto j = Behaviour::Inspect();
  j["hitColsCount"] = hitColsCount;
  j["sensors"] = allDetectors.size();
  j["startTimer"] = startTimer;
  j["checkingAngle"] = checkingAngle;
  j["checkingSpeed"] = checkingSpeed;
  j["checkingColliders"] = checkingColliders;
  j["reached"] = reached;
  return j;
}

}  // namespace kerbside
