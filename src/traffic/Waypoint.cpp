/*
 * Makes the waypoint's collider a trigger and switches off passengers that enter it; the delay,
 * angle, speed and operation names are only held here for WaypointMover to read.
 */
#include "traffic/Waypoint.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "traffic/WaypointMover.h"

namespace kerbside {

void Waypoint::Start() {
  if (Collider* collider = GetComponent<Collider>()) collider->SetTrigger(true);
}

void Waypoint::OnTriggerEnter(Collider& other) {
  GameObject& walkerObject = other.gameObject();
  WaypointMover* walker = walkerObject.GetComponent<WaypointMover>();
  // A bus stays on because its own OnTriggerEnter stops it and fires its event.
  if (walker && !walker->isBus) walkerObject.SetActive(false);
}

void Waypoint::Henlo() { Debug::Log("Henlo"); }

void Waypoint::Bind(Bindings& b) { b.Add("Henlo", &Waypoint::Henlo); }

nlohmann::json Waypoint::Inspect() const {
  auto j = Behaviour::Inspect();
  j["delay"] = delay;
  j["angle"] = angle;
  j["callFunction"] = callFunction;
  j["callExitFunction"] = callExitFunction;
  j["newMoverSpeed"] = newMoverSpeed;
  return j;
}

}  // namespace kerbside
