#pragma once
// A walking path: the ordered waypoints a passenger walker (WaypointMover) walks. When it
// is created with no list of its own it takes the waypoints of its children, in hierarchy
// order.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Waypoint;

class WaypointsHolder : public Behaviour {
 public:
  void Awake() override;

  // Appends a waypoint.
  void AddWaypoint(Waypoint& w);
  // A child object named `name` at `position` (world) carrying a new waypoint, appended.
  Waypoint& CreateWaypoint(const Vector3& position, const std::string& name);
  // Removes the empty entries (waypoints that no longer exist).
  void Clean();

  nlohmann::json Inspect() const override;

  std::vector<Ref<Waypoint>> waypoints;  // the walking order
  Color color = Color::Yellow();         // editor display only
  bool colorizeWaypoints = true;         // editor display only
};

}  // namespace kerbside
