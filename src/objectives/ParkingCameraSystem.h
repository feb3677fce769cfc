#pragma once
// The top-down parking-assist view: a camera and a proximity sensor ride on the player's
// vehicle; the view pops up while anything is near the vehicle and is held open while the
// vehicle is inside a precision bay.

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace kerbside {

class Camera;
class OnTriggerEvent;

class ParkingCameraSystem : public Behaviour {
 public:
  // The view starts hidden.
  void Awake() override;
  void OnDestroy() override;

  // Lets the sensor drive the view and attaches both to the vehicle 1 s later.
  void InititateCameraSystem();
  // Attaches the camera and the sensor to the active player vehicle.
  void DelayedDetect();
  void ShowCamera();
  // Hides the view unless it is held open (`dontHideAuto`).
  void HideCamera();
  // Holds the view open (on entering a precision bay), attaching it first if needed.
  void ShowCameraParking();
  // Releases the hold; the view stays until the sensor next finds nothing near.
  void HideCameraParking();

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- set in the scene ---
  Ref<Camera> detectCamera;
  Vector3 positionOfCamera{0.0f};
  Vector3 positionOfCollider{0.0f};
  Ref<OnTriggerEvent> detectionCollider;
  Ref<GameObject> CanvasEntry;

  // --- run time ---
  bool dontHideAuto = false;
  bool inititated = false;
  bool UseParkingMode = false;

 private:
  void DetachSensorHooks();

  // The sensor hooks this system added, so a second attach does not add them twice.
  Ref<OnTriggerEvent> hookedSensor_;
  EventHook::ListenerId enterListener_ = 0;
  EventHook::ListenerId exitListener_ = 0;
};

}  // namespace kerbside
