/*
 * Decides once, as the vehicle wakes, whether this copy belongs to another player, and if so
 * strips what would make it act as the local one. A copy with no network object, or one owned
 * here, is left alone, and no path turns a remote copy back.
 */
#include "multiplayer/NetworkedVehicle.h"

#include "platform/engine/GameObject.h"
#include "platform/net/NetworkObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleInput.h"
#include "traffic/hitDetect.h"

namespace kerbside {
namespace {

// Recurses through all descendants, because a tagged child would still pass a "Player" check by
// itself. Other tags are kept.
void Untag(Transform& t) {
  if (t.gameObject().CompareTag("Player")) t.gameObject().SetTag("Untagged");
  for (Transform* child : t.children()) Untag(*child);
}

}  // namespace

void NetworkedVehicle::Awake() {
  NetworkObject* object = GetComponent<NetworkObject>();
  if (object && !object->IsMine()) MakeRemote();
}

void NetworkedVehicle::MakeRemote() {
  remote_ = true;
  Untag(transform());
  if (VehicleController* vehicle = GetComponent<VehicleController>()) {
    vehicle->canControl = false;
    vehicle->SetEnabled(false);
  }
  // Several input components may sit on one vehicle, so the whole set is switched off.
  for (VehicleInput* input : gameObject().GetComponents<VehicleInput>()) input->SetEnabled(false);
  if (hitDetect* reporter = GetComponent<hitDetect>()) reporter->SetEnabled(false);
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->SetUseGravity(false);
    body->SetKinematic(true);
  }
}

nlohmann::json NetworkedVehicle::Inspect() const {
  auto j = Behaviour::Inspect();
  j["remote"] = remote_;
  return j;
}

}  // namespace kerbside
