/*
 * Builds and edits the ordered list that walkers index into; Awake fills an empty list from the
 * children, then Clean drops dead entries.
 */
#include "traffic/WaypointsHolder.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "traffic/Waypoint.h"

namespace kerbside {

void WaypointsHolder::Awake() {
  if (waypoints.empty()) {
    // Going child by child leaves out a waypoint on the holder's own object.
    for (Transform* child : transform().children()) {
      for (Waypoint* w : child->gameObject().GetComponentsInChildren<Waypoint>()) waypoints.emplace_back(w);
    }
  }
  Clean();
}

void WaypointsHolder::AddWaypoint(Waypoint& w) { waypoints.emplace_back(w); }

Waypoint& WaypointsHolder::CreateWaypoint(const Vector3& position, const std::string& name) {
  GameObject& point = GameObject::Create(name, &transform());
  point.transform().SetPosition(position);
  Waypoint& w = point.AddComponent<Waypoint>();
  AddWaypoint(w);
  return w;
}

void WaypointsHolder::Clean() {
  // Later entries move down, so an index a walker already holds may then name another waypoint.
  std::erase_if(waypoints, [](const Ref<Waypoint>& w) { return !w; });
}

nlohmann::json WaypointsHolder::Inspect() const {
  auto j = Behaviour::Inspect();
  j["waypoints"] = waypoints.size();
  return j;
}

}  // namespace kerbside
