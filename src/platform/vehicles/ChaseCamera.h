#pragma once
// The camera that follows the player's car from behind in LateUpdate: at a distance and
// height, pitched down, turned by an extra yaw and by the player's orbit, which drifts back
// behind the car after a pause when orbit reset is on. With occlusion handling on it moves
// in front of anything solid between the car and itself. The first one enabled becomes the
// player camera; registering a player vehicle points it at that vehicle.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Ref.h"
#include "platform/vehicles/ChaseCameraConfig.h"

namespace kerbside {

class VehicleController;

class ChaseCamera : public Behaviour {
 public:
  ChaseCameraConfig config;       // the placement in use
  bool useOcclusion = true;       // move in front of what hides the car
  bool useOrbitReset = true;      // the player's orbit drifts back behind the car
  float orbitResetDelay = 2.0f;   // seconds after the last orbit input
  float followSpeed = 8.0f;       // how quickly the camera catches up (per second)
  // What hides the car; vehicles are looked through.
  LayerMask occlusionLayers = LayerMask::Everything();

  // The car it follows, or nullptr.
  VehicleController* target() const { return target_.get(); }
  // Follows `car` with the camera's normal placement, starting right behind it.
  void SetTarget(VehicleController& car);
  // Stops following; the camera stays where it is.
  void RemoveTarget();
  void ApplyConfiguration(const ChaseCameraConfig& c) { config = c; }
  // The placement the camera was built with.
  const ChaseCameraConfig& defaultConfiguration() const { return defaultConfig_; }
  // The player's orbit in degrees (yaw, pitch), added to the placement.
  void Orbit(float yawDegrees, float pitchDegrees);
  // Puts the camera back behind the car at once.
  void ResetOrbit();
  float orbitYaw() const { return orbitYaw_; }
  float orbitPitch() const { return orbitPitch_; }

  static void Bind(Bindings& b);
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  nlohmann::json Inspect() const override;

 private:
  void Follow(float dt, bool snap);

  Ref<VehicleController> target_;
  ChaseCameraConfig defaultConfig_;
  float orbitYaw_ = 0.0f;
  float orbitPitch_ = 0.0f;
  double lastOrbitTime_ = -1e9;
  bool snap_ = true;
};

}  // namespace kerbside
