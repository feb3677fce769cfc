/*
 * Brings the active player vehicle to a halt, either through its velocity or by making its body
 * kinematic. The operations fetch the vehicle through Vehicle, which warns and returns null when
 * there is none to act on. Given a pose, the kinematic variants also glide the vehicle there with
 * Snap. The StayKinematic ones leave it held, while the StopPlayerKinematic ones schedule
 * NonKinematic to free it.
 */
#include "objectives/StopPlayer.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

constexpr float kSnapTime = 1.0f;
constexpr float kSnapRelease = 2.0f;

}  // namespace

// The body is checked as well, so after a non-null result callers use rigidbody() without testing
// it. The operation text names the caller in the warning.
VehicleController* StopPlayer::Vehicle(const char* operation) const {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle || !vehicle->rigidbody()) {
    Debug::LogWarning(std::string("StopPlayer.") + operation + ": there is no player vehicle to act on");
    return nullptr;
  }
  return vehicle;
}

void StopPlayer::StopPlayerVelocity() {
  if (VehicleController* vehicle = Vehicle("StopPlayerVelocity")) vehicle->rigidbody()->SetVelocity(Vec3::zero);
}

void StopPlayer::StopPlayerVelocityInTime(float timeToStop) {
  VehicleController* vehicle = Vehicle("StopPlayerVelocityInTime");
  if (!vehicle) return;
  Rigidbody& body = *vehicle->rigidbody();
  // The body owns the tween: it stops quietly if the vehicle goes away.
  Tweens::To<Vector3>(
      body, [&body] { return body.velocity(); }, [&body](Vector3 v) { body.SetVelocity(v); }, Vec3::zero,
      timeToStop);
}

void StopPlayer::StopPlayerKinematic(float delay) {
  VehicleController* vehicle = Vehicle("StopPlayerKinematic");
  if (!vehicle) return;
  vehicle->rigidbody()->SetKinematic(true);
  Invoke("NonKinematic", delay, [this] { NonKinematic(); });
}

void StopPlayer::StopPlayerKinematic(const Transform& position) {
  VehicleController* vehicle = Vehicle("StopPlayerKinematic");
  if (!vehicle) return;
  vehicle->rigidbody()->SetKinematic(true);
  Snap(*vehicle, position);
  // kSnapRelease is 2 s against a glide of 1 s, so the body stays kinematic until the tweens have
  // had time to finish.
  Invoke("NonKinematic", kSnapRelease, [this] { NonKinematic(); });
}

void StopPlayer::StopPlayerStayKinematic(const Transform& position) {
  VehicleController* vehicle = Vehicle("StopPlayerStayKinematic");
  if (!vehicle) return;
  // No release is scheduled here; control and physics come back when NonKinematic runs, which
  // restores both.
  vehicle->canControl = false;
  vehicle->rigidbody()->SetKinematic(true);
  Snap(*vehicle, position);
}

void StopPlayer::StopPlayerStayKinematic(const std::string& positionPath) {
  GameObject* target = GameObject::Find(positionPath);
  if (!target) {
    Debug::LogError("StopPlayer.StopPlayerStayKinematic: there is no active object '" + positionPath + "'");
    return;
  }
  StopPlayerStayKinematic(target->transform());
}

void StopPlayer::Snap(VehicleController& vehicle, const Transform& position) {
  // Tweens on the vehicle's own pose while its body is kinematic, so physics does not fight them.
  Transform& t = vehicle.transform();
  Tweens::Move(t, position.position(), kSnapTime);
  Tweens::Rotate(t, position.eulerAngles(), kSnapTime);
}

void StopPlayer::NonKinematic() {
  // Looked up again at release time, so this acts on the vehicle registered when the delay ends.
  VehicleController* vehicle = Vehicle("NonKinematic");
  if (!vehicle) return;
  vehicle->rigidbody()->SetKinematic(false);
  vehicle->canControl = true;
}

void StopPlayer::Bind(Bindings& b) {
  b.Add("StopPlayerVelocity", &StopPlayer::StopPlayerVelocity);
  b.Add("StopPlayerVelocityInTime", &StopPlayer::StopPlayerVelocityInTime);
  // An overloaded method needs a cast to choose which version is bound: the float delay here and
  // the path string below. The Transform versions are not bound.
  b.Add("StopPlayerKinematic", static_cast<void (StopPlayer::*)(float)>(&StopPlayer::StopPlayerKinematic));
  b.Add("StopPlayerStayKinematic",
        static_cast<void (StopPlayer::*)(const std::string&)>(&StopPlayer::StopPlayerStayKinematic));
  b.Add("NonKinematic", &StopPlayer::NonKinematic);
}

}  // namespace kerbside
