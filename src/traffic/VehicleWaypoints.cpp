/*
 * Keeps the list of walkers aboard and switches the vehicle's camera and fire objects.
 * AddLevelTwoPassengers adds the pre-seated walkers to vehiclePassengers, the list that IsAboard
 * searches and Inspect reports.
 */
#include "traffic/VehicleWaypoints.h"

#include <algorithm>

#include "traffic/WaypointMover.h"

namespace kerbside {

void VehicleWaypoints::Start() {
  if (GameObject* cam = staticCam.get()) cam->SetActive(false);
}

void VehicleWaypoints::EnableFiresAndStop() {
  for (const Ref<GameObject>& fire : fires) {
    if (fire) fire->SetActive(true);
  }
}

bool VehicleWaypoints::IsAboard(const WaypointMover& walker) const {
  // Compares object addresses, so an empty entry in the list matches no walker.
  return std::any_of(vehiclePassengers.begin(), vehiclePassengers.end(),
                     [&](const Ref<WaypointMover>& p) { return p.get() == &walker; });
}

void VehicleWaypoints::AddLevelTwoPassengers() {
  if (levelTwoTaken_) return;
  // Set before the seats are looked at, so a call that finds no walker still uses up the one
  // chance.
  levelTwoTaken_ = true;
  for (const Ref<GameObject>& seat : levelTwoPassengers) {
    GameObject* passenger = seat.get();
    if (!passenger) continue;
    // Seated passengers wait with their walker switched off, often on inactive objects.
    WaypointMover* walker = passenger->GetComponentInChildren<WaypointMover>(true);
    // The check keeps a walker listed on two seats, or aboard already, from being added twice.
    if (walker && !IsAboard(*walker)) vehiclePassengers.emplace_back(walker);
  }
}

void VehicleWaypoints::Bind(Bindings& b) {
  b.Add("EnableFiresAndStop", &VehicleWaypoints::EnableFiresAndStop);
  b.Add("AddLevelTwoPassengers", &VehicleWaypoints::AddLevelTwoPassengers);
}

nlohmann::json VehicleWaypoints::Inspect() const {
  auto j = Behaviour::Inspect();
  nlohmann::json aboard = nlohmann::json::array();
  for (const Ref<WaypointMover>& p : vehiclePassengers) {
    if (const WaypointMover* walker = p.get()) aboard.push_back(walker->gameObject().name());
  }
  j["vehiclePassengers"] = aboard;
  j["levelTwoPassengers"] = levelTwoPassengers.size();
  j["levelTwoTaken"] = levelTwoTaken_;
  return j;
}

}  // namespace kerbside
