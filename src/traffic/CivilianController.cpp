/*
 * Drives a pedestrian through physics callbacks: trigger zones change its animation and pace, and
 * a fast enough vehicle kills it. Death is one-way: dead_ is set once, both callbacks then return
 * early, and a coroutine removes the object later. The animator and walker are optional, so each
 * use checks for null first.
 */
#include "traffic/CivilianController.h"

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "traffic/WaypointMover.h"

namespace kerbside {

void CivilianController::Start() { civilianAnim = Ref<Animator>(GetComponentInChildren<Animator>()); }

// Repeats the lookup while the reference is empty, so a callback that comes before Start still
// finds the animator; the result is null if there is none.
Animator* CivilianController::Anim() {
  if (!civilianAnim) civilianAnim = Ref<Animator>(GetComponentInChildren<Animator>());
  return civilianAnim.get();
}

void CivilianController::OnCollisionEnter(const Collision& collision) {
  // A vehicle touches with several colliders at once: the first contact decides.
  if (dead_) return;
  GameObject* other = collision.gameObject.get();
  // The collider that was hit may belong to a child part, so the vehicle is searched for up the
  // hierarchy.
  VehicleController* vehicle = other ? other->GetComponentInParent<VehicleController>() : nullptr;
  if (!vehicle) return;
  const Rigidbody* body = vehicle->rigidbody();
  // Compares the vehicle's own speed, not the closing speed: a pedestrian running into a parked
  // car survives, and so does one hit at exactly 3.5.
  if (!body || glm::length(body->velocity()) <= kDeadlySpeed) return;
  Die();
}

void CivilianController::Die() {
  dead_ = true;
  if (WaypointMover* walker = GetComponent<WaypointMover>()) walker->SetEnabled(false);
  // With its colliders off nothing would hold the body up, so it is made kinematic and gravity no
  // longer moves it.
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetKinematic(true);
  for (Collider* c : gameObject().GetComponents<Collider>()) c->SetEnabled(false);
  if (Animator* anim = Anim()) anim->SetTrigger("Die");
  StartCoroutine(RemoveLater());
}

Routine CivilianController::RemoveLater() {
  // Real time, so a paused or slowed game clock does not delay the removal.
  co_await WaitForSecondsRealtime{kRemoveAfter};
  // The path object above goes with the pedestrian; without one, only the pedestrian.
  Transform* parent = transform().parent();
  Transform* grandparent = parent ? parent->parent() : nullptr;
  Destroy(grandparent ? grandparent->gameObject() : gameObject());
}

void CivilianController::OnTriggerEnter(Collider& other) {
  if (dead_) return;
  Animator* anim = Anim();
  WaypointMover* walker = GetComponent<WaypointMover>();
  auto pace = [walker](float speed) {
    if (!walker) return;
    // Also the cruising speed, which the walker's obstacle check returns to every frame.
    walker->movementSpeed = speed;
    walker->ChangeWaypointMoverSpeed(speed);
  };
  if (other.CompareTag("Yawn") || other.CompareTag("Stretch") || other.CompareTag("Call")) {
    // The zone's tag doubles as the name of the animator trigger, so the two must match.
    if (anim) anim->SetTrigger(other.tag());
  } else if (other.CompareTag("Run")) {
    // Unlike the triggers above, this is a lasting state: the pedestrian keeps running until it
    // enters a StopRun zone.
    if (anim) anim->SetBool("Run", true);
    pace(kRunSpeed);
  } else if (other.CompareTag("StopRun")) {
    if (anim) anim->SetBool("Run", false);
    pace(kWalkSpeed);
  }
}

void CivilianController::PlayAnimation(const std::string& animName) {
  if (Animator* anim = Anim()) anim->SetTrigger(animName);
}

void CivilianController::Bind(Bindings& b) { b.Add("PlayAnimation", &CivilianController::PlayAnimation); }

nlohmann::json CivilianController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["dead"] = dead_;
  return j;
}

}  // namespace kerbside
