/*
 * Ties a collider's life cycle to the physics world: enabling adds it, disabling removes it, and
 * setters tell the world only while it is a member. Outside the world a new value is simply
 * stored.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

Collider::Collider() = default;

Collider::~Collider() {
  // The derived part is already destroyed here, so MakeShape can no longer be called on this
  // object.
  if (world_) world_->ForgetCollider(*this);
}

void Collider::SetTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  if (world_) world_->RefreshCollider(*this);
}

void Collider::SetCenter(const Vector3& value) {
  center_ = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_) world_->RebuildCollider(*this);
}

// The body whose compound holds the shape comes first; otherwise a trigger reports the body it
// rides on.
Rigidbody* Collider::attachedRigidbody() const { return body_ ? body_ : follow_; }

Vector3 Collider::WorldCenter() const { return transform().TransformPoint(center_); }

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  // Disabling leaves ignored pairs in place, so they are dropped here.
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->filter().Forget(*this);
}

nlohmann::json Collider::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  j["isTrigger"] = isTrigger_;
  j["center"] = {center_.x, center_.y, center_.z};
  j["inWorld"] = inWorld();
  if (Rigidbody* r = attachedRigidbody()) j["attachedRigidbody"] = r->gameObject().name();
  return j;
}

}  // namespace kerbside
