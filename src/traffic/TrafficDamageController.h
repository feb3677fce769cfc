#pragma once
// The player vehicle's health in a level that uses it: 4 hits by default, a health bar and
// a damage flash. It switches damage on for the player's vehicle a second after the level
// starts; the vehicle then calls TakeDamage for every damaging collision, and a hit that
// uses up the health (and every one after it) invokes `onLevelFailed`.

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/vehicles/VehicleDamageReceiver.h"

namespace kerbside {

class Image;
class VehicleController;

class TrafficDamageController : public Behaviour, public VehicleDamageReceiver {
 public:
  static constexpr float kEnableAfter = 1.0f;  // seconds of real time
  static constexpr float kFlashFor = 2.0f;     // seconds of real time

  void Start() override;
  // Counts one hit.
  void TakeDamage() override;

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<GameObject> healthBarHolder;
  Ref<Image> healthBar;
  Ref<GameObject> damageImage;
  float maxHealth = 4.0f;
  float currentHealth = 4.0f;
  EventHook onLevelFailed;

  VehicleController* vehicle() const { return bus.get(); }

 private:
  Routine EnableDamage();
  Routine ShowDamage();
  void Fill();

  Ref<VehicleController> bus;
};

}  // namespace kerbside
