/*
 * Mounts a camera and a proximity sensor on the active player vehicle and switches the view by
 * sensor events. InititateCameraSystem schedules DelayedDetect, which parents both and, in parking
 * mode, hooks the sensor to ShowCamera and HideCamera. dontHideAuto is the shared hold: while it
 * is set, HideCamera does nothing, so a sensor exit cannot close the view. The hooks are removed
 * before a re-attach and on destruction.
 */
#include "objectives/ParkingCameraSystem.h"

#include "core/OnTriggerEvent.h"
#include "platform/engine/Debug.h"
#include "platform/render/Camera.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

constexpr float kAttachDelay = 1.0f;

}  // namespace

void ParkingCameraSystem::Awake() {
  if (Camera* camera = detectCamera.get()) camera->SetEnabled(false);
  if (GameObject* overlay = CanvasEntry.get()) overlay->SetActive(false);
}

void ParkingCameraSystem::OnDestroy() { DetachSensorHooks(); }

void ParkingCameraSystem::InititateCameraSystem() {
  // Set ahead of the delayed call, because DelayedDetect hooks the sensor only when this flag is
  // true.
  UseParkingMode = true;
  Invoke("DelayedDetect", kAttachDelay, [this] { DelayedDetect(); });
}

void ParkingCameraSystem::DelayedDetect() {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle) {
    // Left unattached, so the next request (entering a precision bay) tries again.
    Debug::LogWarning("ParkingCameraSystem: there is no player vehicle to attach the parking camera to");
    return;
  }
  inititated = true;
  Transform& car = vehicle->transform();
  // Only the heading is taken, so any pitch or roll of the vehicle at attach time is left out of
  // both rotations below.
  const float yaw = car.eulerAngles().y;

  if (Camera* camera = detectCamera.get()) {
    Transform& t = camera->transform();
    t.SetParent(&car, false);
    t.SetLocalPosition(positionOfCamera);
    t.SetRotation(Quat::Euler(90.0f, yaw, 0.0f));  // looking straight down, turned with the vehicle
  }
  OnTriggerEvent* sensor = detectionCollider.get();
  // Without a sensor the camera stays mounted, but no hooks are added.
  if (!sensor) return;
  Transform& s = sensor->transform();
  s.SetParent(&car, false);
  s.SetLocalPosition(positionOfCollider);
  s.SetRotation(Quat::Euler(0.0f, yaw, 0.0f));

  if (UseParkingMode) {
    DetachSensorHooks();
    // The sensor reports an exit only when the last collider inside has left, so the
    // view stays up as long as anything is near the vehicle.
    Ref<ParkingCameraSystem> self(*this);
    enterListener_ = sensor->onEnterTrigger.AddListener([self] {
      if (self) self->ShowCamera();
    });
    exitListener_ = sensor->onExitTrigger.AddListener([self] {
      if (self) self->HideCamera();
    });
    // Remembers which sensor the two ids belong to, so removal goes to that one even if
    // detectionCollider is changed later.
    hookedSensor_ = Ref<OnTriggerEvent>(*sensor);
  }
}

void ParkingCameraSystem::DetachSensorHooks() {
  // An empty reference is skipped, and the reference and ids are cleared either way, so a repeated
  // call does nothing.
  if (OnTriggerEvent* sensor = hookedSensor_.get()) {
    sensor->onEnterTrigger.RemoveListener(enterListener_);
    sensor->onExitTrigger.RemoveListener(exitListener_);
  }
  hookedSensor_.reset();
  enterListener_ = exitListener_ = 0;
}

void ParkingCameraSystem::ShowCamera() {
  if (Camera* camera = detectCamera.get()) camera->SetEnabled(true);
  if (GameObject* overlay = CanvasEntry.get()) overlay->SetActive(true);
}

void ParkingCameraSystem::HideCamera() {
  if (dontHideAuto) return;
  if (Camera* camera = detectCamera.get()) camera->SetEnabled(false);
  if (GameObject* overlay = CanvasEntry.get()) overlay->SetActive(false);
}

void ParkingCameraSystem::ShowCameraParking() {
  // Covers a request that comes before the delayed attach has run, or after it found no vehicle.
  if (!inititated) DelayedDetect();
  dontHideAuto = true;
  ShowCamera();
}

void ParkingCameraSystem::HideCameraParking() {
  dontHideAuto = false;
  ShowCamera();
}

void ParkingCameraSystem::Bind(Bindings& b) {
  b.Add("InititateCameraSystem", &ParkingCameraSystem::InititateCameraSystem);
  b.Add("DelayedDetect", &ParkingCameraSystem::DelayedDetect);
  b.Add("ShowCamera", &ParkingCameraSystem::ShowCamera);
  b.Add("HideCamera", &ParkingCameraSystem::HideCamera);
  b.Add("ShowCameraParking", &ParkingCameraSystem::ShowCameraParking);
  b.Add("HideCameraParking", &ParkingCameraSystem::HideCameraParking);
}

nlohmann::json ParkingCameraSystem::Inspect() const {
  auto j = Behaviour::Inspect();
  const Camera* camera = detectCamera.get();
  // Read from the camera itself rather than from a flag kept here; having no camera counts as not
  // shown.
  j["shown"] = camera && camera->enabled();
  j["dontHideAuto"] = dontHideAuto;
  j["inititated"] = inititated;
  j["UseParkingMode"] = UseParkingMode;
  return j;
}

}  // namespace kerbside
