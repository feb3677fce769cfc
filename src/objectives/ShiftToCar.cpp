/*
 * Switches one scene vehicle between parked and driven. Start parks it, Initiate enables,
 * registers and unfreezes it, and CompleteTask reverses those steps and brings the hidden objects
 * back.
 */
#include "objectives/ShiftToCar.h"

#include "platform/engine/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

Rigidbody* ShiftToCar::Body() const {
  if (Rigidbody* own = GetComponent<Rigidbody>()) return own;
  return carControllerV3 ? carControllerV3->rigidbody() : nullptr;
}

void ShiftToCar::ShowObjects(bool on) {
  for (const Ref<GameObject>& go : toCloseOnShift) {
    if (go) go->SetActive(on);
  }
}

void ShiftToCar::Start() {
  if (VehicleController* car = carControllerV3.get()) car->SetEnabled(false);
  if (Rigidbody* body = Body()) body->SetKinematic(true);
}

void ShiftToCar::Initiate() {
  VehicleController* car = carControllerV3.get();
  // Returns before any change is made, so without a vehicle the registry, the body and the objects
  // stay as they were.
  if (!car) {
    Debug::LogWarning("ShiftToCar on '" + gameObject().name() + "' has no vehicle to hand over");
    return;
  }
  car->SetEnabled(true);
  VehicleRegistry::RegisterPlayerVehicle(*car);
  if (Rigidbody* body = Body()) body->SetKinematic(false);
  ShowObjects(false);
}

void ShiftToCar::CompleteTask() {
  VehicleRegistry::DeregisterPlayerVehicle();
  if (Rigidbody* body = Body()) body->SetKinematic(true);
  // The reference is tested for this step alone, so the objects below return even when it is
  // empty.
  if (VehicleController* car = carControllerV3.get()) car->SetEnabled(false);
  ShowObjects(true);
}

void ShiftToCar::Bind(Bindings& b) {
  b.Add("Initiate", &ShiftToCar::Initiate);
  b.Add("CompleteTask", &ShiftToCar::CompleteTask);
}

}  // namespace kerbside
