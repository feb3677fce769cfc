// Colliders and bodies joining and leaving the world, and what follows when their shape,
// trigger switch or owning body changes.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

using namespace physics_detail;

// ---------------------------------------------------------------- membership

Rigidbody* PhysicsWorld::OwnerBody(const Collider& c) const {
  // The search starts at the collider's own object and the nearest body wins. Bodies that are not
  // in this world are passed over, which is how RemoveBody hands its colliders to the next body
  // up.
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>(); r && r->world_ == this) return r;
  }
  return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.world_) return;
  JoinCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.world_ != this) return;
  // Contacts end while the collider is still a member, and events go out only once it is fully out
  // of the world.
  contacts_.EndAll(c, true);
  LeaveCollider(c);
  contacts_.Deliver();
}

void PhysicsWorld::ForgetCollider(Collider& c) {
  if (c.world_ != this) return;
  contacts_.EndAll(c, false);
  LeaveCollider(c);
  // RemoveCollider does not do this, so the filter is told to forget a collider only when it is
  // going away.
  filter_.Forget(c);
}

void PhysicsWorld::RefreshCollider(Collider& c) {
  if (c.world_ != this) return;
  RemoveCollider(c);
  // Event handlers may have run during the removal and switched the collider off or added it
  // again, so both are checked anew.
  if (c.isActiveAndEnabled() && !c.world_) JoinCollider(c);
}

void PhysicsWorld::RebuildCollider(Collider& c) {
  if (c.world_ != this) return;
  RehomeColliders({&c});
}

void PhysicsWorld::JoinCollider(Collider& c) {
  c.world_ = this;
  Transform& t = c.transform();
  t.Watch(*this);
  // The synced values record the state that this shape and pose are built from. The sign of the
  // scale is dropped: a mirrored scale of (-2, 1, 1) builds a shape for (2, 1, 1).
  c.syncedScale_ = glm::abs(t.lossyScale());
  c.syncedVersion_ = t.changeVersion();
  c.syncedLayer_ = c.gameObject().layer();
  c.moved_ = false;
  c.velocity_ = Vector3(0.0f);
  c.shape_ = c.MakeShape(c.syncedScale_);
  // ColliderOf and ChildShapesMayTouch find the collider through this pointer when the shape is a
  // child of a body.
  c.shape_->setUserPointer(&c);
  Rigidbody* owner = OwnerBody(c);
  // A solid collider under a body becomes a child of the body's compound shape. A trigger, or a
  // collider without a body, gets a static Bullet object of its own.
  if (owner && !c.isTrigger()) {
    c.body_ = owner;
    // The collider must be in this list before UpdateBodyGroup runs, because the group is built
    // from the list.
    owner->colliders_.push_back(&c);
    owner->compound_->addChildShape(ChildPose(*owner, c), c.shape_.get());
    owner->ApplyMassProperties();
    UpdateBodyGroup(*owner);
    world_->updateSingleAabb(owner->body_.get());
    RefreshProxy(*owner->body_);  // the child list changed: old pair data is stale
  } else {
    c.follow_ = owner;
    if (owner) owner->riders_.push_back(&c);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    const btTransform pose = ColliderPose(c);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still reports contacts for such an object but does not push anything apart.
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setUserPointer(&c);
    object->setUserIndex(kColliderObject);
    // A rider moves with its body; a plain collider sleeps until its transform moves it.
    object->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.lastStepPosition_ = ToVector3(pose.getOrigin());
    // The group is the layer's bit, so layer 3 gives 8. The mask of -1 has all bits set and
    // excludes no layer.
    world_->addCollisionObject(object.get(), LayerBit(c.syncedLayer_), -1);
    c.object_ = std::move(object);
  }
  // The stored index lets LeaveCollider take the collider out without searching the list.
  c.worldIndex_ = colliders_.size();
  colliders_.push_back(&c);
}

void PhysicsWorld::LeaveCollider(Collider& c) {
  if (Rigidbody* r = c.body_) {
    r->compound_->removeChildShape(c.shape_.get());
    std::erase(r->colliders_, &c);
    // RemoveBody clears world_ before its colliders leave, so a body on its way out is not put
    // back into Bullet by RefreshProxy.
    if (r->world_ == this) {
      r->ApplyMassProperties();
      UpdateBodyGroup(*r);
      world_->updateSingleAabb(r->body_.get());
      RefreshProxy(*r->body_);
    }
    c.body_ = nullptr;
  } else if (c.object_) {
    world_->removeCollisionObject(c.object_.get());
    c.object_.reset();
    if (c.follow_) std::erase(c.follow_->riders_, &c);
    c.follow_ = nullptr;
  }
  // Bullet holds plain pointers to the shape, so it is freed only after the compound or the object
  // has let go of it.
  c.shape_.reset();
  Unwatch(c.transform());
  // The last entry fills the gap: removing index 1 of 4 moves entry 3 to index 1. If the collider
  // is itself the last entry, it is written over itself and then popped.
  Collider* last = colliders_.back();
  colliders_[c.worldIndex_] = last;
  last->worldIndex_ = c.worldIndex_;
  colliders_.pop_back();
  c.world_ = nullptr;
}

void PhysicsWorld::RehomeColliders(const std::vector<Collider*>& colliders) {
  // Their contacts stay: the next scan keeps or ends them.
  for (Collider* c : colliders) {
    if (c->world_ == this) LeaveCollider(*c);
  }
  // All have left before the first one joins again, and a collider that is no longer active stays
  // out.
  for (Collider* c : colliders) {
    if (!c->world_ && c->isActiveAndEnabled()) JoinCollider(*c);
  }
}

void PhysicsWorld::AddBody(Rigidbody& r) {
  if (r.world_) return;
  // This has to come before the colliders are gathered below, since OwnerBody accepts only bodies
  // that are already in this world.
  r.world_ = this;
  // The compound shape outlives body_, so a body that leaves and comes back uses the same one.
  if (!r.compound_) r.compound_ = std::make_unique<btCompoundShape>(true, 1);
  btRigidBody::btRigidBodyConstructionInfo info(r.mass(), nullptr, r.compound_.get(), btVector3(1, 1, 1));
  r.body_ = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *r.body_;
  body.setUserPointer(&r);
  body.setUserIndex(kBodyObject);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);  // each body applies its own
  const btTransform pose = BodyPose(r);
  body.setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the difference between these two poses, so
  // setting only one would look like a jump.
  body.setInterpolationWorldTransform(pose);
  r.ApplyMotionSettings();
  r.ApplyMassProperties();
  r.ApplyGravity();
  // These are the speeds RemoveBody saved, so a dynamic body that leaves and returns keeps its
  // motion.
  if (!r.isKinematic()) {
    body.setLinearVelocity(ToBullet(r.velocity_));
    body.setAngularVelocity(ToBullet(r.angularVelocity_));
  }
  r.syncedVersion_ = r.transform().changeVersion();
  r.transform().Watch(*this);
  r.worldIndex_ = bodies_.size();
  bodies_.push_back(&r);
  // Bullet sets the world's gravity on a body added without the flag above, so the flag must be
  // set by now. The group holds only the body's own layer until colliders join and UpdateBodyGroup
  // widens it.
  world_->addRigidBody(&body, LayerBit(r.gameObject().layer()), -1);

  // Colliders at and below it that belonged to no body or to one further up join this one.
  std::vector<Collider*> moving;
  for (Collider* c : r.gameObject().GetComponentsInChildren<Collider>()) {
    if (c->world_ == this && OwnerBody(*c) == &r && c->body_ != &r && c->follow_ != &r) moving.push_back(c);
  }
  if (!moving.empty()) RehomeColliders(moving);
}

void PhysicsWorld::RemoveBody(Rigidbody& r) {
  if (r.world_ != this) return;
  // Joints refer to the Bullet body, so they go before it is removed.
  DropAttachments(r);
  btRigidBody& body = *r.body_;
  r.velocity_ = ToVector3(body.getLinearVelocity());
  r.angularVelocity_ = ToVector3(body.getAngularVelocity());
  world_->removeRigidBody(&body);
  Unwatch(r.transform());
  Rigidbody* last = bodies_.back();
  bodies_[r.worldIndex_] = last;
  last->worldIndex_ = r.worldIndex_;
  bodies_.pop_back();
  // From here on OwnerBody no longer finds this body, so the colliders below cannot join it again.
  r.world_ = nullptr;
  // Its colliders go on alone or with the next body up; contacts stay until the next scan.
  std::vector<Collider*> moving = r.colliders_;
  moving.insert(moving.end(), r.riders_.begin(), r.riders_.end());
  RehomeColliders(moving);
  r.colliders_.clear();
  r.riders_.clear();
  r.body_.reset();
}

void PhysicsWorld::ForgetBody(Rigidbody& r) {
  if (r.world_ != this) return;
  DropAttachments(r);
  std::vector<Collider*> members = r.colliders_;
  members.insert(members.end(), r.riders_.begin(), r.riders_.end());
  // Here world_ is still set, so each leaving collider updates the Bullet body. The body must
  // therefore stay in the world until this loop is done.
  for (Collider* c : members) ForgetCollider(*c);
  world_->removeRigidBody(r.body_.get());
  Unwatch(r.transform());
  Rigidbody* last = bodies_.back();
  bodies_[r.worldIndex_] = last;
  last->worldIndex_ = r.worldIndex_;
  bodies_.pop_back();
  r.world_ = nullptr;
  r.body_.reset();
}

void PhysicsWorld::UpdateBody(Rigidbody& r) {
  if (r.world_ != this) return;
  // Child poses are relative to the centre of mass, so moving it shifts every child the other way.
  // With the centre at (0, -0.5, 0), a shape at the object's origin sits at y = 0.5.
  for (Collider* c : r.colliders_) {
    // The index is looked up each time because Bullet fills the gap of a removed child with the
    // last one. The false argument leaves the bounds to the single recalculation after the loop.
    const int index = ChildIndex(*r.compound_, c->shape_.get());
    if (index >= 0) r.compound_->updateChildTransform(index, ChildPose(r, *c), false);
  }
  r.compound_->recalculateLocalAabb();
  const btTransform pose = BodyPose(r);
  r.body_->setWorldTransform(pose);
  r.body_->setInterpolationWorldTransform(pose);
  r.ApplyMassProperties();
  world_->updateSingleAabb(r.body_.get());
}

void PhysicsWorld::UpdateBodyGroup(Rigidbody& r) {
  // The group joins the layers of the body and its solid colliders: a body on layer 0 with a
  // collider on layer 3 gets 1 | 8 = 9.
  int group = LayerBit(r.gameObject().layer());
  for (Collider* c : r.colliders_) group |= LayerBit(c->gameObject().layer());
  if (btBroadphaseProxy* proxy = r.body_->getBroadphaseHandle()) proxy->m_collisionFilterGroup = group;
}

void PhysicsWorld::RefreshProxy(btCollisionObject& object) {
  // Pairs are filtered when they form; leaving and joining again forms them anew.
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  // Removal destroys the proxy, so both values are read first. Passing them back keeps a group
  // that UpdateBodyGroup has widened.
  const int group = proxy->m_collisionFilterGroup;
  const int mask = proxy->m_collisionFilterMask;
  // A rigid body must return through addRigidBody, because Bullet would not simulate one added as
  // a plain collision object.
  if (btRigidBody* body = btRigidBody::upcast(&object)) {
    world_->removeRigidBody(body);
    world_->addRigidBody(body, group, mask);
  } else {
    world_->removeCollisionObject(&object);
    world_->addCollisionObject(&object, group, mask);
  }
}

}  // namespace kerbside
