/*
 * Runs a hold-to-park trigger as a small state machine driven by collider events and frame
 * updates. Entering measures the starting distance and arms startTimer, leaving disarms it, and
 * Update adds up time and fills the bar while armed. One second of hold sets levelIsOver, which
 * shuts off the trigger handlers and Update, and schedules LevelClear.
 */
#include "objectives/FinalDestination.h"

#include "core/GameControllerScript.h"
#include "core/LevelManager.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/vehicles/VehicleController.h"
#include "vehicle/LightController.h"

namespace kerbside {
namespace {

// Gives null when either the manager or its controller is absent, so callers test one pointer.
GameControllerScript* Controller(const Ref<LevelManager>& manager) {
  return manager ? manager->gameController.get() : nullptr;
}

}  // namespace

void FinalDestination::Start() {
  timer = 0.0f;
  startTimer = false;
}

// Measures from the centre of mass when the vehicle has one, else from its transform. A missing
// vehicle or midpoint yields 0.
float FinalDestination::DistanceToMidPoint() const {
  const VehicleController* car = controller.get();
  if (!car || !MidPoint) return 0.0f;
  Vector3 from = car->centerOfMass ? car->centerOfMass->position() : car->transform().position();
  return Vec3::Distance(from, MidPoint->position());
}

void FinalDestination::OnTriggerEnter(Collider& other) {
  if (levelIsOver || !other.CompareTag("Player")) return;
  controller = Ref<VehicleController>(other.GetComponentInParent<VehicleController>());
  // Taken at entry as the divisor for the bar. It must follow the controller assignment above,
  // because DistanceToMidPoint reads that reference.
  maxDistance = DistanceToMidPoint();
  if (reverseParking) {
    // The vehicle must back in: its forward close to the trigger's backward direction.
    float angle = Vec3::Angle(other.transform().forward(), -transform().forward());
    // 45 degrees or more is refused; the tolerance keeps a heading of exactly 45 refused
    // despite float rounding.
    if (angle >= 45.0f - 1e-3f) {
      if (GameControllerScript* game = Controller(levelManager)) game->TellPlayerToReverse();
      return;
    }
  }
  startTimer = true;
  if (LightController* lights = other.transform().root().gameObject().GetComponent<LightController>()) {
    lights->playParkSound();
  }
}

void FinalDestination::OnTriggerExit(Collider& other) {
  if (levelIsOver || !other.CompareTag("Player")) return;
  startTimer = false;
  // The held time is discarded on leaving, so the full second must be spent in one stay.
  timer = 0.0f;
}

void FinalDestination::Update() {
  if (levelIsOver) return;
  GameControllerScript* game = Controller(levelManager);
  if (!startTimer) {
    if (game) game->CloseParkingBar();
    return;
  }
  if (game) game->OpenParkingBar();
  if (distanceIs >= 3.0f) return;
  timer += Time::deltaTime;
  // A vehicle that entered right at the centre has no distance to close: the bar is full.
  float closeness = maxDistance > 0.0f ? (maxDistance - DistanceToMidPoint() + minimumDistance) / maxDistance : 1.0f;
  // With maxDistance 4, a current distance of 1 and minimumDistance 0, closeness is (4 - 1 + 0) /
  // 4 = 0.75, which fill_value then scales.
  if (game) game->FillParkingBar(fill_value * closeness);
  if (timer >= 1.0f) {
    startTimer = false;
    if (VirtualCamera* cam = Cam.get()) cam->priority = 20;
    levelIsOver = true;
    if (game) game->CloseParkingBar();
    Invoke("LevelClear", delaytime, [this] { LevelClear(); });
  }
}

void FinalDestination::LevelClear() {
  if (GameControllerScript* game = Controller(levelManager)) game->LevelClear();
}

void FinalDestination::Bind(Bindings& b) { b.Add("LevelClear", &FinalDestination::LevelClear); }

nlohmann::json FinalDestination::Inspect() const {
  auto j = Behaviour::Inspect();
  j["startTimer"] = startTimer;
  j["timer"] = timer;
  j["levelIsOver"] = levelIsOver;
  j["reverseParking"] = reverseParking;
  return j;
}

}  // namespace kerbside
