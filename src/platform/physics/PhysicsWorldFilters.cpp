// Which objects may touch: movers only, never two parts of one body, and as the collision
// filter says; and the world-wide settings that change it.

#include "platform/physics/PhysicsWorld.h"

#include <string>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

using namespace physics_detail;

// ---------------------------------------------------------------- filtering

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
  // Without a usable child index, a body with one child still resolves to that child's collider. A
  // body with several or none gives nullptr, which ObjectsMayTouch takes as not decided yet.
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  auto* r = static_cast<Rigidbody*>(object->getUserPointer());
  const btCompoundShape& compound = *r->compound_;
  const int n = compound.getNumChildShapes();
  if (childIndex >= 0 && childIndex < n) return static_cast<Collider*>(compound.getChildShape(childIndex)->getUserPointer());
  return n == 1 ? static_cast<Collider*>(compound.getChildShape(0)->getUserPointer()) : nullptr;
}

bool PhysicsWorld::IsMover(const btCollisionObject* object) {
  if (object->getUserIndex() == kBodyObject) return true;
  if (object->getUserIndex() != kColliderObject) return false;
  auto* c = static_cast<const Collider*>(object->getUserPointer());
  // JoinCollider sets follow_ only on a trigger with a body at or above it, so such a trigger
  // counts as a mover even when its own moved_ is false.
  return c->moved_ || c->follow_ != nullptr;
}

// Children of bodies: Bullet asks before it touches two child shapes.
bool PhysicsWorld::ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ca = static_cast<const Collider*>(a->getUserPointer());
  auto* cb = static_cast<const Collider*>(b->getUserPointer());
  // A shape without a collider, or one whose collider has left the world, is not filtered here.
  if (!ca || !cb || !ca->world_) return true;
  return ca->world_->CollidersMayTouch(*ca, *cb);
}

bool PhysicsWorld::ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
  if (!IsMover(a) && !IsMover(b)) return false;
  auto bodyOf = [](const btCollisionObject* o) -> const Rigidbody* {
    if (o->getUserIndex() == kBodyObject) return static_cast<const Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<const Collider*>(o->getUserPointer())->follow_;
    return nullptr;
  };
  const Rigidbody* ra = bodyOf(a);
  // The null check matters: two colliders without a body both yield nullptr and must not pass for
  // parts of one body.
  if (ra && ra == bodyOf(b)) return false;
  // Bodies with several colliders are checked child by child (ChildShapesMayTouch).
  const Collider* ca = ColliderOf(a, -1);
  const Collider* cb = ColliderOf(b, -1);
  // When either side is a body with several colliders, the pair passes here as a whole.
  return !ca || !cb || CollidersMayTouch(*ca, *cb);
}

bool PhysicsWorld::CollidersMayTouch(const Collider& a, const Collider& b) const {
  if (&a == &b) return false;
  // At most one of the two is set: body_ for a solid part of a body, follow_ for a trigger riding
  // on it. A trigger therefore never touches the solid parts of its own body.
  const Rigidbody* ra = a.body_ ? a.body_ : a.follow_;
  const Rigidbody* rb = b.body_ ? b.body_ : b.follow_;
  if (ra && ra == rb) return false;
  return filter_.Allows(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  filter_.IgnoreCollision(a, b, ignore);
  // A changed rule does not reach pairs that already exist, so both sides are refreshed. A solid
  // part of a body has no object_ of its own, so its whole body is refreshed instead.
  for (Collider* c : {&a, &b}) {
    if (c->world_ != this) continue;
    if (c->object_) RefreshProxy(*c->object_);
    if (c->body_) RefreshProxy(*c->body_->body_);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!filter_.IgnoreLayerCollision(layer1, layer2, ignore)) {
    Debug::LogError("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(layer1) + " and " +
                    std::to_string(layer2));
    return;
  }
  // Any member may be on one of the two layers, so every body and every separate object forms its
  // pairs again.
  for (Rigidbody* r : bodies_) RefreshProxy(*r->body_);
  for (Collider* c : colliders_) {
    if (c->object_) RefreshProxy(*c->object_);
  }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  world_->setGravity(ToBullet(g));
  // Bodies carry BT_DISABLE_WORLD_GRAVITY, so the world's setting alone would not reach them.
  for (Rigidbody* r : bodies_) r->ApplyGravity();
}

}  // namespace kerbside
