/*
 * Keeps an ordered list of references to waypoint objects that may be destroyed while listed, so
 * each read looks the object up again and handles a missing one. Positions are read from the
 * objects on request and not cached here.
 */
#include "platform/paths/WaypointPath.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void WaypointPath::AddWaypoint(Transform& waypoint) { waypoints.emplace_back(waypoint); }

Transform& WaypointPath::CreateWaypoint(const std::string& name, const Vector3& position) {
  GameObject& point = GameObject::Create(name, &transform());
  point.transform().SetPosition(position);
  AddWaypoint(point.transform());
  return point.transform();
}

Vector3 WaypointPath::Position(int index) const {
  if (index < 0 || index >= Count()) {
    Debug::LogError("WaypointPath '" + gameObject().name() + "' has no waypoint " + std::to_string(index));
    return Vec3::zero;
  }
  Transform* t = waypoints[static_cast<size_t>(index)].get();
  if (!t) {
    Debug::LogError("WaypointPath '" + gameObject().name() + "': waypoint " + std::to_string(index) +
                    " no longer exists");
    return Vec3::zero;
  }
  return t->position();
}

// Leaving an entry out closes the gap: if waypoint 1 of 0 to 2 is gone, out[1] holds the position
// of waypoint 2, and `out` is shorter than Count().
bool WaypointPath::Positions(std::vector<Vector3>& out) const {
  out.clear();
  bool whole = true;
  for (size_t i = 0; i < waypoints.size(); ++i) {
    if (Transform* t = waypoints[i].get()) {
      out.push_back(t->position());
    } else {
      whole = false;
      Debug::LogError("WaypointPath '" + gameObject().name() + "': waypoint " + std::to_string(i) +
                      " no longer exists and is skipped");
    }
  }
  return whole;
}

nlohmann::json WaypointPath::Inspect() const {
  nlohmann::json points = nlohmann::json::array();
  for (const auto& w : waypoints) {
    if (Transform* t = w.get()) {
      Vector3 p = t->position();
      points.push_back({p.x, p.y, p.z});
    } else {
      // A null keeps the place of a destroyed waypoint, so array indexes here still match
      // `waypoints`.
      points.push_back(nullptr);
    }
  }
  return {{"waypoints", points}};
}

}  // namespace kerbside
