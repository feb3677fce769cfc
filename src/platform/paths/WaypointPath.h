#pragma once
// A waypoint path: the ordered waypoint objects a PathMover drives through. It sits on the
// path's root object; the waypoints are usually its children, but only the listed ones count.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class WaypointPath : public Component {
 public:
  // The waypoints in driving order.
  std::vector<Ref<Transform>> waypoints;

  // Appends an existing object as the next waypoint.
  void AddWaypoint(Transform& waypoint);
  // Creates a child object named `name` at world `position` and appends it.
  Transform& CreateWaypoint(const std::string& name, const Vector3& position);

  int Count() const { return static_cast<int>(waypoints.size()); }
  // World position of waypoint `index`; an error and the origin for a bad index or a
  // destroyed waypoint.
  Vector3 Position(int index) const;
  // World positions of every waypoint, in order, into `out`. Returns false (with an error
  // naming the path) when a waypoint no longer exists; that one is left out.
  bool Positions(std::vector<Vector3>& out) const;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
