/*
 * Counts hits against currentHealth and shows the result on the bar and the flash image. Start
 * launches EnableDamage, which waits for the player's vehicle and turns on its useDamage; each
 * TakeDamage then subtracts one, refills the bar, starts a flash and reports failure at zero or
 * below.
 */
#include "traffic/TrafficDamageController.h"

#include "platform/ui/Image.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "traffic/BarFill.h"

namespace kerbside {

void TrafficDamageController::Start() {
  StartCoroutine(EnableDamage());
  currentHealth = maxHealth;
  Fill();
  if (GameObject* holder = healthBarHolder.get()) holder->SetActive(true);
}

Routine TrafficDamageController::EnableDamage() {
  // Real time, so a changed time scale neither stretches nor shortens the wait.
  co_await WaitForSecondsRealtime{kEnableAfter};
  // The player's vehicle, not any vehicle of the scene; it may spawn later (online, much
  // later), so keep looking until there is one.
  while (!VehicleRegistry::ActivePlayerVehicle()) co_await NextFrame{};
  bus = Ref<VehicleController>(VehicleRegistry::ActivePlayerVehicle());
  bus->useDamage = true;
}

void TrafficDamageController::TakeDamage() {
  currentHealth -= 1.0f;
  Fill();
  StartCoroutine(ShowDamage());
  if (currentHealth <= 0.0f) onLevelFailed.Invoke();
}

Routine TrafficDamageController::ShowDamage() {
  if (GameObject* flash = damageImage.get()) flash->SetActive(true);
  co_await WaitForSecondsRealtime{kFlashFor};
  // Looked up again because the object may have gone during the wait.
  if (GameObject* flash = damageImage.get()) flash->SetActive(false);
}

void TrafficDamageController::Fill() {
  if (Image* bar = healthBar.get()) bar->SetFillAmount(BarFill(currentHealth, maxHealth));
}

void TrafficDamageController::Bind(Bindings& b) { b.Add("TakeDamage", &TrafficDamageController::TakeDamage); }

nlohmann::json TrafficDamageController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["maxHealth"] = maxHealth;
  j["currentHealth"] = currentHealth;
  // Stays false until EnableDamage has stored a vehicle.
  j["damageOn"] = bus && bus->useDamage;
  return j;
}

}  // namespace kerbside
