#pragma once
// Small walking scenes for the walker tests: paths of waypoints built as a scene builder
// would (children first, the holder collecting them when created), walkers on them, and a
// component that records the operations the waypoints send to the walker's object.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"
#include "traffic/Waypoint.h"
#include "traffic/WaypointMover.h"
#include "traffic/WaypointsHolder.h"

namespace kerbside {

// Records "at N" and "left N" as waypoint N's arrival and exit operations reach it.
class WalkLog : public Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<double> times;

  void Note(std::string what) {
    events.push_back(std::move(what));
    times.push_back(Time::time);
  }
  void At0() { Note("at 0"); }
  void At1() { Note("at 1"); }
  void At2() { Note("at 2"); }
  void At3() { Note("at 3"); }
  void Left0() { Note("left 0"); }
  void Left1() { Note("left 1"); }
  void Left2() { Note("left 2"); }

  // Only the arrivals, as indices.
  std::vector<int> Arrivals() const {
    std::vector<int> out;
    for (const std::string& e : events) {
      if (e.starts_with("at ")) out.push_back(e.back() - '0');
    }
    return out;
  }

  static void Bind(Bindings& b) {
    b.Add("At0", &WalkLog::At0);
    b.Add("At1", &WalkLog::At1);
    b.Add("At2", &WalkLog::At2);
    b.Add("At3", &WalkLog::At3);
    b.Add("Left0", &WalkLog::Left0);
    b.Add("Left1", &WalkLog::Left1);
    b.Add("Left2", &WalkLog::Left2);
  }
};

// A path whose waypoint i stands at points[i] and sends "At<i>" on arrival.
inline WaypointsHolder& MakePath(TestWorld& world, const std::string& name, const std::vector<Vector3>& points) {
  WaypointsHolder* holder = nullptr;
  world.Build([&] {
    GameObject& root = GameObject::Create(name);
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject& point = GameObject::Create(name + "_" + std::to_string(i), &root.transform());
      point.transform().SetPosition(points[i]);
      point.AddComponent<Waypoint>().callFunction = "At" + std::to_string(i);
    }
    holder = &root.AddComponent<WaypointsHolder>();
  });
  return *holder;
}

inline Waypoint& PointOf(WaypointsHolder& path, int i) { return *path.waypoints.at(i); }

// A walker at `at` on `path`, with a WalkLog beside it, built as a scene builder would (its
// fields set before it is enabled). Bus walkers live past 8 s.
inline WaypointMover& MakeWalker(TestWorld& world, WaypointsHolder* path, Vector3 at = Vec3::zero,
                                 bool isBus = true) {
  WaypointMover* walker = nullptr;
  world.Build([&] {
    GameObject& go = GameObject::Create("Walker");
    go.transform().SetPosition(at);
    go.AddComponent<WalkLog>();
    walker = &go.AddComponent<WaypointMover>();
    walker->waypointsHolder = Ref<WaypointsHolder>(path);
    walker->isBus = isBus;
  });
  return *walker;
}

inline WalkLog& LogOf(WaypointMover& walker) { return *walker.GetComponent<WalkLog>(); }

}  // namespace kerbside
