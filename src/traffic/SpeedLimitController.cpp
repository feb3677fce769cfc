/*
 * Gives the player a fixed budget of seconds above the speed limit and fails the level when it is
 * spent. Each frame over the limit drains the budget and updates the bar; slowing down silences
 * the scream and hides the warning but refunds nothing. With 10 seconds allowed, 4 over, a pause
 * and 6 more end the level.
 */
#include "traffic/SpeedLimitController.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "traffic/BarFill.h"

namespace kerbside {

void SpeedLimitController::FindVehicle() { vehicle = Ref<VehicleController>(VehicleRegistry::ActivePlayerVehicle()); }

void SpeedLimitController::Start() {
  currentOffSpeedTime = maxOffSpeedAllowed;
  if (Image* bar = offSpeedBar.get()) bar->SetFillAmount(BarFill(currentOffSpeedTime, maxOffSpeedAllowed));
  if (GameObject* holder = offSpeedBarHolder.get()) holder->SetActive(true);
  FindVehicle();
}

void SpeedLimitController::Update() {
  if (ended) return;
  // Retried each frame while there is no vehicle, and no time is charged until one is found.
  if (!vehicle) FindVehicle();
  VehicleController* car = vehicle.get();
  if (!car) return;
  if (car->speed() <= kSpeedLimit) {
    if (AudioSource* scream = passengersScream.get()) scream->Stop();
    alreadyPlayed = false;
    if (GameObject* warning = damageIndicator.get()) warning->SetActive(false);
    return;
  }
  // Starts the scream once per stretch of speeding instead of restarting it each frame.
  if (!alreadyPlayed) {
    if (AudioSource* scream = passengersScream.get()) scream->Play();
    alreadyPlayed = true;
  }
  currentOffSpeedTime -= Time::deltaTime;
  // The last frame can overshoot, say 0.01 left minus 0.02; BarFill clamps the negative share to
  // 0.
  if (Image* bar = offSpeedBar.get()) bar->SetFillAmount(BarFill(currentOffSpeedTime, maxOffSpeedAllowed));
  if (GameObject* warning = damageIndicator.get()) warning->SetActive(true);
  if (currentOffSpeedTime <= 0.0f) {
    // Set before the event goes out; later updates return at the top, so failure is reported once.
    ended = true;
    onLevelFailed.Invoke();
  }
}

nlohmann::json SpeedLimitController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["maxOffSpeedAllowed"] = maxOffSpeedAllowed;
  j["currentOffSpeedTime"] = currentOffSpeedTime;
  j["ended"] = ended;
  j["alreadyPlayed"] = alreadyPlayed;
  return j;
}

}  // namespace kerbside
