/*
 * Works out each frame where the camera should be from the car's position and yaw, the placement
 * and the orbit, then eases towards it. LateUpdate hands the work to Follow, while SetTarget,
 * Orbit and ResetOrbit only change the state that Follow reads. Enabling the camera or giving it a
 * target raises a one-shot flag that makes the next LateUpdate jump instead of glide. Without a
 * target the camera stays put.
 */
#include "platform/vehicles/ChaseCamera.h"

#include <cmath>

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/vehicles/VehicleSystem.h"

namespace kerbside {
namespace {
constexpr float kOcclusionGap = 0.2f;  // m kept between the camera and what hides the car
constexpr float kOrbitReturnSpeed = 120.0f;  // degrees per second
}  // namespace

// SetTarget restores this copy, so a placement applied for one car does not carry over to the
// next.
void ChaseCamera::Awake() { defaultConfig_ = config; }

void ChaseCamera::OnEnable() {
  VehicleSystem& system = VehicleSystem::Get();
  // The slot is claimed before the test below, so the first camera enabled can pick up an already
  // registered player vehicle at once.
  if (!system.playerCamera) system.playerCamera = this;
  if (!target_ && system.playerCamera == this) {
    if (VehicleController* player = system.playerVehicle.get()) SetTarget(*player);
  }
  snap_ = true;
}

void ChaseCamera::SetTarget(VehicleController& car) {
  target_ = &car;
  config = defaultConfig_;
  ResetOrbit();
  snap_ = true;
}

void ChaseCamera::RemoveTarget() { target_.reset(); }

void ChaseCamera::Orbit(float yawDegrees, float pitchDegrees) {
  // Wraps yaw into -180 to 180 so the drift back takes the short way round: 170 plus 20 becomes
  // -170.
  orbitYaw_ = Mathf::Repeat(orbitYaw_ + yawDegrees + 180.0f, 360.0f) - 180.0f;
  orbitPitch_ = Mathf::Clamp(orbitPitch_ + pitchDegrees, -30.0f, 60.0f);
  lastOrbitTime_ = Time::time;
}

void ChaseCamera::ResetOrbit() {
  orbitYaw_ = 0.0f;
  orbitPitch_ = 0.0f;
}

void ChaseCamera::LateUpdate() {
  Follow(Time::deltaTime, snap_);
  snap_ = false;
}

void ChaseCamera::Follow(float dt, bool snap) {
  VehicleController* car = target_.get();
  if (!car) return;
  if (useOrbitReset && Time::time - lastOrbitTime_ > orbitResetDelay) {
    orbitYaw_ = Mathf::MoveTowards(orbitYaw_, 0.0f, kOrbitReturnSpeed * dt);
    orbitPitch_ = Mathf::MoveTowards(orbitPitch_, 0.0f, kOrbitReturnSpeed * dt);
  }
  const Transform& t = car->transform();
  // Only the car's yaw is used, so its pitch and roll do not tilt the view.
  const Quaternion rotation =
      Quat::Euler(config.pitch + orbitPitch_, t.eulerAngles().y + config.yaw + orbitYaw_, 0.0f);
  const Vector3 pivot = t.position() + Vec3::up * config.height;
  const Vector3 desired = pivot - rotation * Vec3::forward * config.distance;

  Transform& self = transform();
  // The exponential makes smoothing independent of frame rate: at followSpeed 8, a 1/60 s frame
  // covers about 12% of the remaining gap.
  const float blend = snap ? 1.0f : 1.0f - std::exp(-followSpeed * dt);
  Vector3 position = Vec3::Lerp(self.position(), desired, blend);
  // After the smoothing, so the camera never trails behind a wall it has just passed.
  if (useOcclusion) {
    if (PhysicsWorld* world = PhysicsWorld::Find()) {
      LayerMask mask = occlusionLayers;
      const int vehicleLayer = VehicleSettings::Current().VehicleLayer();
      // A negative layer must not reach the shift, which would be undefined.
      if (vehicleLayer >= 0) mask.value &= ~(1u << vehicleLayer);
      const Rigidbody* body = car->rigidbody();
      const Vector3 back = position - pivot;
      RaycastHit hit;
      if (glm::length(back) > kOcclusionGap &&
          world->Raycast(pivot, back, &hit, glm::length(back), mask, QueryTriggerInteraction::Ignore,
                         body ? body->bulletBody() : nullptr)) {
        // A wall hit 4 m from the pivot puts the camera at 3.8 m; the max stops a very near hit
        // from pushing it past the pivot.
        position = pivot + Vec3::Normalized(back) * std::max(hit.distance - kOcclusionGap, 0.0f);
      }
    }
  }
  self.SetPositionAndRotation(position, snap ? rotation : Quat::Slerp(self.rotation(), rotation, blend));
}

void ChaseCamera::Bind(Bindings& b) {
  b.Add("ResetOrbit", &ChaseCamera::ResetOrbit);
  b.Add("RemoveTarget", &ChaseCamera::RemoveTarget);
}

nlohmann::json ChaseCamera::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  if (VehicleController* car = target_.get()) j["target"] = car->gameObject().name();
  j["distance"] = config.distance;
  j["height"] = config.height;
  j["pitch"] = config.pitch;
  j["yaw"] = config.yaw;
  j["useOcclusion"] = useOcclusion;
  j["useOrbitReset"] = useOrbitReset;
  return j;
}

}  // namespace kerbside
