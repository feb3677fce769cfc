#pragma once
// A passenger stop of a career mission: a pick-up stop holds the passenger chosen for it,
// a drop-off stop takes whoever is aboard. When the player's vehicle drives in, the stop
// brakes it, takes the driving HUD away behind a fade, parks the vehicle exactly on the
// stop, lets the passengers walk in or out along the vehicle's own passenger paths while
// the door opens and closes, and hands control back. A stop fires once.
//
// The routine, in seconds after the entry (the first wait on game time, the rest on real
// time, so it runs on while the game is paused):
//   0.5 fade in   1.5 park, passengers start walking   2.5 door opens
//   8.0 door closes   9.0 vehicle released   9.25 HUD back

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace kerbside {

class Collider;
class VehicleController;
class VehicleWaypoints;
class WaypointMover;

class PassengerPickupController : public Behaviour {
 public:
  static constexpr float kBrakeFactor = 0.95f;  // of the velocity kept per frame
  static constexpr float kStoppedBelow = 1.0f;  // units per second

  void OnTriggerEnter(Collider& other) override;
  void Update() override;

  // A vehicle has driven in (the stop is spent from then on).
  bool entered() const { return stopVehicle; }
  // The routine has handed the vehicle back.
  bool finished() const { return finished_; }

  nlohmann::json Inspect() const override;

  std::vector<Ref<WaypointMover>> passengers;
  Ref<GameObject> fader;
  Ref<GameObject> gameplayUI;
  bool isDropOff = false;
  bool stopVehicle = false;
  bool alreadyStopped = false;
  Ref<VehicleController> carr;
  bool isForBus = false;
  Ref<Collider> busLastWaypointCollider;
  Ref<GameObject> busStopRenderer;
  bool dontRemoveParentEarly = false;

 private:
  Routine Pickup(Ref<GameObject> vehicle, Ref<VehicleWaypoints> paths);
  // Re-points a passenger to its new path and starts it walking there.
  void SendOff(WaypointMover& walker, GameObject& vehicle, VehicleWaypoints& paths);

  bool finished_ = false;
};

}  // namespace kerbside
