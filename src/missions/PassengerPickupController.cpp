#include "missions/PassengerPickupController.h"

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicles/VehicleController.h"
#include "traffic/VehicleWaypoints.h"
#include "traffic/WaypointMover.h"

namespace kerbside {
namespace {

void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

void PassengerPickupController::OnTriggerEnter(Collider& other) {
  // The stop fires once: later entries, and the other colliders of the same vehicle in
  // the same step, find it spent.
  if (stopVehicle) return;
  VehicleController* car = other.gameObject().GetComponentInParent<VehicleController>();
  if (!car) return;
  // A vehicle without passenger paths cannot take part: as if nothing drove in.
  VehicleWaypoints* paths = car->GetComponent<VehicleWaypoints>();
  if (!paths) return;

  if (isForBus) {
    if (Collider* last = busLastWaypointCollider.get()) last->SetEnabled(false);
  }
  if (isDropOff) {
    if (paths->vehiclePassengers.empty()) {
      paths->AddLevelTwoPassengers();
      dontRemoveParentEarly = true;
    }
    // Everyone aboard gets off here, so they are aboard no more: a later drop-off must
    // not send them out again.
    for (const Ref<WaypointMover>& p : paths->vehiclePassengers) passengers.push_back(p);
    paths->vehiclePassengers.clear();
  }
  if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
  if (MeshRenderer* marker = GetComponent<MeshRenderer>()) marker->SetEnabled(false);
  StartCoroutine(Pickup(Ref<GameObject>(car->gameObject()), Ref<VehicleWaypoints>(*paths)));
  carr = Ref<VehicleController>(*car);
  stopVehicle = true;
}

void PassengerPickupController::Update() {
  if (!stopVehicle || alreadyStopped) return;
  VehicleController* car = carr.get();
  Rigidbody* body = car ? car->rigidbody() : nullptr;
  if (body && glm::length(body->velocity()) > kStoppedBelow) {
    body->SetVelocity(body->velocity() * kBrakeFactor);
    return;
  }
  alreadyStopped = true;
}

void PassengerPickupController::SendOff(WaypointMover& walker, GameObject& vehicle, VehicleWaypoints& paths) {
  GameObject& passenger = walker.gameObject();
  if (isDropOff) {
    walker.waypointsHolder = paths.wayPointOut;
    if (!dontRemoveParentEarly) passenger.transform().SetParent(nullptr);
  } else {
    walker.waypointsHolder = paths.waypointIn;
    passenger.transform().SetParent(&vehicle.transform());
  }
  // Off and on again, so the walker restarts on its new path.
  passenger.SetActive(false);
  passenger.SetActive(true);
  walker.SetEnabled(false);
  walker.SetEnabled(true);
  if (Animator* anim = passenger.GetComponent<Animator>()) anim->SetTrigger("Walk");
  if (!isDropOff && !paths.IsAboard(walker)) paths.vehiclePassengers.emplace_back(walker);
}

Routine PassengerPickupController::Pickup(Ref<GameObject> vehicle, Ref<VehicleWaypoints> paths) {
  Ref<Animator> door(vehicle ? vehicle->GetComponentInChildren<Animator>() : nullptr);
  co_await WaitForSeconds{0.5f};
  Show(gameplayUI, false);
  Show(fader, true);
  co_await WaitForSecondsRealtime{1.0f};

  if (vehicle && paths) {
    Show(paths->staticCam, true);
    Show(busStopRenderer, false);
    if (Rigidbody* body = vehicle->GetComponent<Rigidbody>()) {
      // Parked, it stands still: the braking ends and nothing carries over to the release.
      body->SetVelocity(Vec3::zero);
      body->SetAngularVelocity(Vec3::zero);
      body->SetKinematic(true);
    }
    vehicle->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    // Parked, the braking is over, whatever speed a driver still held it at.
    alreadyStopped = true;
    for (const Ref<WaypointMover>& p : passengers) {
      if (WaypointMover* walker = p.get()) SendOff(*walker, *vehicle, *paths);
    }
  }
  co_await WaitForSecondsRealtime{1.0f};

  if (dontRemoveParentEarly) {
    for (const Ref<WaypointMover>& p : passengers) {
      if (WaypointMover* walker = p.get()) walker->transform().SetParent(nullptr);
    }
  }
  if (Animator* d = door.get()) d->SetTrigger("Open");
  co_await WaitForSecondsRealtime{5.5f};
  if (Animator* d = door.get()) d->SetTrigger("Close");
  co_await WaitForSecondsRealtime{1.0f};
  if (vehicle) {
    if (Rigidbody* body = vehicle->GetComponent<Rigidbody>()) {
      body->SetKinematic(false);
      body->SetVelocity(Vec3::zero);
    }
  }
  co_await WaitForSecondsRealtime{0.25f};
  Show(gameplayUI, true);
  if (paths) Show(paths->staticCam, false);
  Show(fader, false);
  finished_ = true;
}

nlohmann::json PassengerPickupController::Inspect() const {
  auto j = Behaviour::Inspect();
  nlohmann::json names = nlohmann::json::array();
  for (const Ref<WaypointMover>& p : passengers) {
    if (const WaypointMover* walker = p.get()) names.push_back(walker->gameObject().name());
  }
  j["passengers"] = names;
  j["isDropOff"] = isDropOff;
  j["isForBus"] = isForBus;
  j["stopVehicle"] = stopVehicle;
  j["alreadyStopped"] = alreadyStopped;
  j["dontRemoveParentEarly"] = dontRemoveParentEarly;
  j["finished"] = finished_;
  return j;
}

}  // namespace kerbside
