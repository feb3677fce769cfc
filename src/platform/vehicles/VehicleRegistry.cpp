/*
 * Keeps the player vehicle and the player camera paired through the two references held by
 * VehicleSystem. Whichever of them is registered second finds the other and sets the camera's
 * target, so the order does not matter. Spawning creates a copy of a template and then takes the
 * same registration path, whose longer overloads build on the shorter ones.
 */
#include "platform/vehicles/VehicleRegistry.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleSystem.h"

namespace kerbside {

VehicleController* VehicleRegistry::SpawnPlayerVehicle(const Prefab& prefab, const Vector3& position,
                                                       const Quaternion& rotation, bool canControl,
                                                       bool engineRunning) {
  if (!prefab) {
    Debug::LogError("SpawnPlayerVehicle was given a missing vehicle template");
    return nullptr;
  }
  GameObject& root = Instantiate(prefab, position, rotation);
  VehicleController* vehicle = root.GetComponentInChildren<VehicleController>(true);
  // The controller can only be looked for once the copy exists, so a copy without one is destroyed
  // here to leave no stray object in the scene. The previous player vehicle stays registered.
  if (!vehicle) {
    Debug::LogError("SpawnPlayerVehicle: template '" + prefab.name() + "' has no VehicleController");
    Destroy(root);
    return nullptr;
  }
  RegisterPlayerVehicle(*vehicle, canControl, engineRunning);
  return vehicle;
}

void VehicleRegistry::RegisterPlayerVehicle(VehicleController& vehicle) {
  VehicleSystem& system = VehicleSystem::Get();
  system.playerVehicle = &vehicle;
  if (ChaseCamera* camera = system.playerCamera.get()) camera->SetTarget(vehicle);
}

void VehicleRegistry::RegisterPlayerVehicle(VehicleController& vehicle, bool canControl) {
  RegisterPlayerVehicle(vehicle);
  vehicle.canControl = canControl;
}

// Control is set before the engine is switched, and the engine is explicitly started or stopped,
// so the result does not rest on the state the vehicle arrived in.
void VehicleRegistry::RegisterPlayerVehicle(VehicleController& vehicle, bool canControl, bool engineRunning) {
  RegisterPlayerVehicle(vehicle, canControl);
  if (engineRunning) {
    vehicle.StartEngine();
  } else {
    vehicle.StopEngine();
  }
}

void VehicleRegistry::DeregisterPlayerVehicle() {
  VehicleSystem& system = VehicleSystem::Get();
  VehicleController* vehicle = system.playerVehicle.get();
  ChaseCamera* camera = system.playerCamera.get();
  // A camera that has been pointed at another vehicle keeps its target. The comparison needs the
  // old vehicle, so the reference is cleared last. The vehicle itself stays in the scene with its
  // control and engine unchanged.
  if (vehicle && camera && camera->target() == vehicle) camera->RemoveTarget();
  system.playerVehicle.reset();
}

VehicleController* VehicleRegistry::ActivePlayerVehicle() { return VehicleSystem::Get().playerVehicle.get(); }

ChaseCamera* VehicleRegistry::ActivePlayerCamera() { return VehicleSystem::Get().playerCamera.get(); }

void VehicleRegistry::RegisterPlayerCamera(ChaseCamera& camera) {
  VehicleSystem& system = VehicleSystem::Get();
  system.playerCamera = &camera;
  if (VehicleController* vehicle = system.playerVehicle.get()) camera.SetTarget(*vehicle);
}

}  // namespace kerbside
