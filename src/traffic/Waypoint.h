#pragma once
// One point of a walking path (a WaypointsHolder's list): how long a walker waits on it,
// the roll it leans to, the operations sent to the walker's object on arrival and on
// leaving, and a new cruising speed. A waypoint with a collider is a trigger that switches
// off the passengers who walk into it (bus walkers stop there instead).

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace kerbside {

class Waypoint : public Behaviour {
 public:
  // Makes the waypoint's collider a trigger, if it has one.
  void Start() override;
  // A passenger walker (not a bus) that walks in is switched off with its object.
  void OnTriggerEnter(Collider& other) override;
  // Logs "Henlo".
  void Henlo();

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Color color = Color::White();  // of its marker in the editor
  float radius = 0.25f;
  std::string iconName;
  float delay = 0.0f;          // seconds a walker waits on arrival
  float angle = 0.0f;          // degrees of roll at this point
  std::string callFunction;    // sent to the walker's object on arrival
  std::string callExitFunction;  // sent to it on leaving
  float newMoverSpeed = 0.0f;  // above 0: the walker's new cruising speed
};

}  // namespace kerbside
