#pragma once
// The passenger paths of a drivable vehicle: the walk from the kerb in through its door and
// the walk out, the passengers aboard, a fixed camera beside the door, its fire objects and
// the passengers seated in it from the start of the level.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class WaypointMover;
class WaypointsHolder;

class VehicleWaypoints : public Behaviour {
 public:
  // Switches the fixed camera off.
  void Start() override;
  // Switches on every fire object.
  void EnableFiresAndStop();
  // Takes the walker of each pre-seated passenger aboard. Each passenger is taken once in
  // the vehicle's life: after getting off it is not aboard again.
  void AddLevelTwoPassengers();
  // Whether a walker is aboard.
  bool IsAboard(const WaypointMover& walker) const;

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<WaypointsHolder> waypointIn;
  Ref<WaypointsHolder> wayPointOut;
  std::vector<Ref<WaypointMover>> vehiclePassengers;
  Ref<GameObject> staticCam;
  std::vector<Ref<GameObject>> fires;
  std::vector<Ref<GameObject>> levelTwoPassengers;

 private:
  bool levelTwoTaken_ = false;
};

}  // namespace kerbside
