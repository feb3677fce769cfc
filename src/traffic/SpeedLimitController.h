#pragma once
// The speed budget of a level that uses it: the player may drive above 60 km/h for 20 s in
// all, over the whole level. While too fast a warning shows and the passengers scream
// (once per stretch above the limit); when the budget is spent `onLevelFailed` is invoked
// once and the component rests.

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class AudioSource;
class Image;
class VehicleController;

class SpeedLimitController : public Behaviour {
 public:
  static constexpr float kSpeedLimit = 60.0f;  // km/h

  void Start() override;
  void Update() override;

  nlohmann::json Inspect() const override;

  float maxOffSpeedAllowed = 20.0f;
  Ref<GameObject> offSpeedBarHolder;
  Ref<Image> offSpeedBar;
  Ref<GameObject> damageIndicator;
  Ref<AudioSource> passengersScream;
  EventHook onLevelFailed;

  float timeLeft() const { return currentOffSpeedTime; }
  bool hasEnded() const { return ended; }

 private:
  void FindVehicle();

  float currentOffSpeedTime = 20.0f;
  Ref<VehicleController> vehicle;
  bool ended = false;
  bool alreadyPlayed = false;
};

}  // namespace kerbside
