#pragma once
// The player's vehicle: spawning a template as the player vehicle, registering and
// deregistering one, and reaching the active player vehicle and camera from anywhere.

#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"

namespace kerbside {

class ChaseCamera;
class VehicleController;

class VehicleRegistry {
 public:
  // A copy of `prefab` at a place, registered as the player vehicle with control and engine
  // as asked. A template without a VehicleController is refused with an error (nullptr).
  static VehicleController* SpawnPlayerVehicle(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                               bool canControl, bool engineRunning);
  // Makes `vehicle` the player vehicle and points the player camera at it.
  static void RegisterPlayerVehicle(VehicleController& vehicle);
  static void RegisterPlayerVehicle(VehicleController& vehicle, bool canControl);
  static void RegisterPlayerVehicle(VehicleController& vehicle, bool canControl, bool engineRunning);
  // No player vehicle any more; the player camera stops following the old one.
  static void DeregisterPlayerVehicle();
  // The player vehicle, or nullptr.
  static VehicleController* ActivePlayerVehicle();
  // The player camera (the first chase camera enabled, or one registered), or nullptr.
  static ChaseCamera* ActivePlayerCamera();
  static void RegisterPlayerCamera(ChaseCamera& camera);
};

}  // namespace kerbside
