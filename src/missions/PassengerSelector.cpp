/*
 * Draws one candidate, switches the rest off and hands the walker of the drawn one to the pick-up
 * stop. This has to happen before a vehicle reaches the stop, because the stop sends off whoever
 * is in its list at that time.
 */
#include "missions/PassengerSelector.h"

#include "missions/PassengerPickupController.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "traffic/WaypointMover.h"

namespace kerbside {

void PassengerSelector::Start() {
  if (passengers.empty()) {
    Debug::LogError("PassengerSelector on '" + gameObject().name() + "' has no passengers to choose from");
    return;
  }
  // One of the n candidates: indices 0 to n - 1.
  chosen_ = Random::Int(0, static_cast<int>(passengers.size()) - 1);
  // The drawn candidate is switched off too, then on again below.
  for (const Ref<GameObject>& candidate : passengers) {
    if (candidate) candidate->SetActive(false);
  }
  GameObject* drawn = passengers[chosen_].get();
  // An empty slot can be drawn; the stop then gets no passenger.
  if (!drawn) return;
  drawn->SetActive(true);
  PassengerPickupController* stop = pickUpController.get();
  WaypointMover* walker = drawn->GetComponentInChildren<WaypointMover>(true);
  if (stop && walker) stop->passengers.emplace_back(walker);
}

nlohmann::json PassengerSelector::Inspect() const {
  auto j = Behaviour::Inspect();
  j["candidates"] = passengers.size();
  j["chosen"] = chosen_;
  return j;
}

}  // namespace kerbside
