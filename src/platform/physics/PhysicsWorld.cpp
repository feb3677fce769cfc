/*
 * Keeps a Bullet world and the engine's transforms in agreement and reports contacts. A fixed step
 * takes outside moves in, runs the actions, advances Bullet, writes the body poses back and then
 * scans contacts. Version numbers stored on bodies and colliders show which transforms changed
 * since the last sync. Between steps, SyncTransforms visits only the transforms reported as moved.
 * A collider either is a child of a body's compound shape or has a collision object of its own.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

using namespace physics_detail;

namespace {

// Manifold points closer than this count as touching; Bullet keeps points up to 2 cm apart.
constexpr float kTouchDistance = 0.01f;

// Pairs are formed only where the world allows them (see ObjectsMayTouch).
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(PhysicsWorld& w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world.ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
  PhysicsWorld& world;
};

// Re-asks the world every step, so an ignore switched on while two objects overlap holds.
class FilteringDispatcher : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
      : btCollisionDispatcher(configuration), world_(world) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    // Bullet's own test goes first; it turns down pairs where both objects sleep and bodies linked
    // by a constraint that disables their collisions.
    return btCollisionDispatcher::needsCollision(a, b) && world_.ObjectsMayTouch(a, b);
  }

 private:
  PhysicsWorld& world_;
};

}  // namespace

// ---------------------------------------------------------------- set-up

PhysicsWorld::PhysicsWorld()
    : contacts_([this](const Collider& c, const Vector3& p, bool before) { return VelocityAt(c, p, before); }) {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<FilteringDispatcher>(configuration_.get(), *this);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->setGravity(ToBullet(gravity_));
  // Static colliders sleep; only what moves needs its bounds refreshed each step.
  world_->setForceUpdateAllAabbs(false);
  // Installed before any object joins, so every pair is put to the filter.
  pairFilter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
  // Bullet holds these callbacks in globals without a user pointer, hence a static method; the
  // destructor resets them.
  gCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesMayTouch;
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every member has left already (the engine destroys objects first).
  for (Attachment& a : attachments_) {
    // Constraints refer to their bodies, so they leave Bullet before the bodies do. The lost
    // callbacks are not run here.
    if (a.constraint) world_->removeConstraint(a.constraint);
  }
  attachments_.clear();
  // Each pass relies on LeaveCollider taking the collider off the list. Its pairs end first,
  // without events.
  while (!colliders_.empty()) {
    Collider& c = *colliders_.back();
    contacts_.EndAll(c, false);
    LeaveCollider(c);
  }
  for (Rigidbody* r : bodies_) {
    world_->removeRigidBody(r->body_.get());
    Unwatch(r->transform());
    // The component can outlive the world, so its back pointer is cleared.
    r->world_ = nullptr;
  }
  bodies_.clear();
  gCompoundChildShapePairCallback = nullptr;
  gCompoundCompoundChildShapePairCallback = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
  Engine& engine = Engine::Current();
  if (PhysicsWorld* world = engine.FindSystem<PhysicsWorld>()) return *world;
  return engine.AddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
  return Engine::HasCurrent() ? Engine::Current().FindSystem<PhysicsWorld>() : nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep(float dt) {
  Sync(dt);
  for (Rigidbody* r : bodies_) {
    // Saved after the sync but before actions and solver change them; contact events report the
    // speed at which two objects met.
    r->preStepVelocity_ = ToVector3(r->body_->getLinearVelocity());
    r->preStepAngularVelocity_ = ToVector3(r->body_->getAngularVelocity());
  }
  // Attachments may drop out while actions run (a body that leaves): walk a copy.
  std::vector<btActionInterface*> actions;
  for (const Attachment& a : attachments_) {
    if (a.action) actions.push_back(a.action);
  }
  for (btActionInterface* action : actions) action->updateAction(world_.get(), dt);
  // With zero substeps Bullet advances once by exactly dt instead of splitting the time into its
  // own fixed steps.
  world_->stepSimulation(dt, 0);
  ++stepCount_;
  // Poses are written before contacts are scanned, so callbacks see the transforms of the finished
  // step.
  WriteBack();
  ScanContacts();
}

void PhysicsWorld::SyncTransforms() { SyncMoved(); }

void PhysicsWorld::Sync(float dt) {
  // Dropping the move reports keeps the next query from repeating this work.
  ClearMoved();  // everything is compared here
  for (Rigidbody* r : bodies_) SyncBody(*r);
  std::vector<Collider*> rehome;
  // Colliders to be rehomed are gathered first, so that leaving and joining cannot alter
  // colliders_ under this loop.
  for (Collider* c : colliders_) SyncCollider(*c, dt, rehome);
  if (!rehome.empty()) RehomeColliders(rehome);
}

void PhysicsWorld::SyncMoved() {
  if (movedTransforms_.empty()) return;
  std::vector<Transform*> moved;
  // Taking the list away and resetting the flags lets a move made from here on be reported afresh.
  moved.swap(movedTransforms_);
  for (Transform* t : moved) t->ClearMoveReport();
  // Bodies first, as in the step: a collider's place in its body follows the body's pose.
  for (Transform* t : moved) {
    for (const auto& component : t->gameObject().components()) {
      if (auto* r = dynamic_cast<Rigidbody*>(component.get()); r && r->world_ == this) SyncBody(*r);
    }
  }
  std::vector<Collider*> rehome;
  for (Transform* t : moved) {
    for (const auto& component : t->gameObject().components()) {
      // A dt of 0 leaves the velocity estimate alone, as it is measured only from step to step.
      if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world_ == this) SyncCollider(*c, 0.0f, rehome);
    }
  }
  if (!rehome.empty()) RehomeColliders(rehome);
}

void PhysicsWorld::SyncCollider(Collider& collider, float dt, std::vector<Collider*>& rehome) {
  Collider* c = &collider;
  Transform& t = c->transform();
  const int layer = c->gameObject().layer();
  // Compared before the early return on the version, so a layer change on an object that has not
  // moved is still noticed.
  if (layer != c->syncedLayer_) {
    c->syncedLayer_ = layer;
    if (c->body_) {
      // A compound has a single broadphase proxy for all its children, so the group is worked out
      // for the whole body.
      UpdateBodyGroup(*c->body_);
      RefreshProxy(*c->body_->body_);
    } else {
      c->object_->getBroadphaseHandle()->m_collisionFilterGroup = LayerBit(layer);
      RefreshProxy(*c->object_);
    }
  }
  const bool mover = c->object_ && (c->moved_ || c->follow_);
  if (mover && dt > 0.0f) {
    const Vector3 p = t.TransformPoint(c->center());
    // A centre that goes from x = 1.0 to 1.1 in 0.02 s gives 5 m/s. This also runs when the
    // transform is unchanged, so a mover that stops drops to zero.
    c->velocity_ = (p - c->lastStepPosition_) / dt;
    c->lastStepPosition_ = p;
  }
  const uint64_t version = t.changeVersion();
  if (version == c->syncedVersion_) return;
  c->syncedVersion_ = version;
  // The scale is built into the shape, so a new scale needs a new shape. The absolute value makes
  // a mirrored object count as its unmirrored size.
  if (!SameScale(glm::abs(t.lossyScale()), c->syncedScale_)) {
    rehome.push_back(c);
    return;
  }
  if (c->body_) {
    Rigidbody& r = *c->body_;
    // On the body's own object the collider cannot move against the body.
    if (&c->gameObject() == &r.gameObject()) return;
    // Reparenting, or a body joining or leaving above, can change the nearest body.
    if (OwnerBody(*c) != &r) {
      rehome.push_back(c);
      return;
    }
    const btTransform local = ChildPose(r, *c);
    const int index = ChildIndex(*r.compound_, c->shape_.get());
    // When the body itself moves, its children's versions can change while their local poses do
    // not; comparing poses avoids needless updates of the compound.
    if (index >= 0 && !SamePose(r.compound_->getChildTransform(index), local)) {
      // The last argument recomputes the compound's local bounds, which the next line carries into
      // the broadphase.
      r.compound_->updateChildTransform(index, local, true);
      world_->updateSingleAabb(r.body_.get());
    }
    return;
  }
  if (OwnerBody(*c) != c->follow_) {
    rehome.push_back(c);
    return;
  }
  const btTransform pose = ColliderPose(*c);
  c->object_->setWorldTransform(pose);
  // Automatic refreshing of all bounds is switched off in the constructor, so a moved object needs
  // this call.
  world_->updateSingleAabb(c->object_.get());
  if (!c->follow_ && !c->moved_) {
    // From now on it counts as a mover: its pairs with static colliders are wanted.
    c->moved_ = true;
    // The first move only sets the starting point; velocity is measured from the next step on.
    c->lastStepPosition_ = ToVector3(pose.getOrigin());
    c->object_->forceActivationState(DISABLE_DEACTIVATION);
    RefreshProxy(*c->object_);
  }
}

void PhysicsWorld::TransformMoved(Transform& t) { movedTransforms_.push_back(&t); }

// Keeps a destroyed transform from staying in the list as a dangling pointer.
void PhysicsWorld::TransformGone(Transform& t) { std::erase(movedTransforms_, &t); }

void PhysicsWorld::Unwatch(Transform& t) {
  // Read before Unwatch, which may reset it. The entry stays while another component still watches
  // the same transform.
  const bool listed = t.moveReported();
  t.Unwatch();
  if (listed && !t.watched()) std::erase(movedTransforms_, &t);
}

void PhysicsWorld::ClearMoved() {
  for (Transform* t : movedTransforms_) t->ClearMoveReport();
  movedTransforms_.clear();
}

void PhysicsWorld::SyncBody(Rigidbody& r) {
  const uint64_t version = r.transform().changeVersion();
  // WriteBack records the version it produces, so a difference here means the transform was
  // changed by something else.
  if (version == r.syncedVersion_) return;
  r.syncedVersion_ = version;
  btRigidBody& body = *r.body_;
  const btTransform pose = BodyPose(r);
  body.setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and its
  // world pose, so that gap is left open for it.
  if (!r.isKinematic()) {
    // Moved from outside: a teleport. A kinematic body instead travels there in the step.
    body.setInterpolationWorldTransform(pose);
    body.activate(true);
  }
  world_->updateSingleAabb(&body);
}

void PhysicsWorld::WriteBack() {
  std::vector<std::pair<int, Rigidbody*>> moving;
  for (Rigidbody* r : bodies_) {
    // Sleeping bodies have not moved, and kinematic ones take their pose from the transform, so
    // neither is written.
    if (!r->isKinematic() && r->body_->isActive()) moving.emplace_back(Depth(r->transform()), r);
  }
  // Parents first, so a child body's pose is not dragged along after it was written.
  std::stable_sort(moving.begin(), moving.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, r] : moving) {
    // Bullet places a body at its centre of mass, so that offset is taken off along the body's
    // axes. An unrotated body at y = 1.5 with its centre of mass at y = -0.5 puts the object at y
    // = 2.
    const btTransform pose =
        r->body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -ToBullet(r->centerOfMass()));
    r->transform().SetPositionAndRotation(ToVector3(pose.getOrigin()), ToQuaternion(pose.getRotation()));
  }
  // Versions are read once all poses are written, so the next sync does not take these writes for
  // outside moves and teleport the bodies.
  for (auto& [depth, r] : moving) {
    r->syncedVersion_ = r->transform().changeVersion();
    for (Collider* c : r->colliders_) c->syncedVersion_ = c->transform().changeVersion();
  }
}

void PhysicsWorld::ScanContacts() {
  contacts_.BeginScan();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A gap of 0.015 is skipped, while an overlap of -0.002 counts.
      if (pt.getDistance() > kTouchDistance) continue;
      // A manifold names the whole collision object, so the point's index is passed along to tell
      // a compound's colliders apart.
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1) continue;
      if (!CollidersMayTouch(*c0, *c1)) {
        // Left over from before an ignore was switched on; Bullet no longer refreshes it.
        m->clearManifold();
        // The manifold is now empty, so the point count read earlier no longer holds.
        break;
      }
      contacts_.Touch(*c0, *c1, ToVector3(pt.getPositionWorldOnA()), ToVector3(pt.getPositionWorldOnB()),
                      ToVector3(pt.m_normalWorldOnB), pt.getDistance());
    }
  }
  contacts_.EndScan();
  // Callbacks may remove colliders or bodies, so they run only after the walk over the manifolds
  // is finished.
  contacts_.Deliver();
}

// ---------------------------------------------------------------- attachments

void PhysicsWorld::AddAction(btActionInterface& action, Rigidbody& body, std::function<void()> lost) {
  attachments_.push_back({&action, nullptr, &body, nullptr, std::move(lost)});
}

void PhysicsWorld::RemoveAction(btActionInterface& action) {
  auto it = std::find_if(attachments_.begin(), attachments_.end(), [&](const Attachment& a) { return a.action == &action; });
  // An unknown action is ignored, so removing one that DropAttachments has already taken out does
  // no harm.
  if (it == attachments_.end()) return;
  attachments_.erase(it);
}

void PhysicsWorld::AddConstraint(btTypedConstraint& constraint, Rigidbody& a, Rigidbody& b,
                                 std::function<void()> lost) {
  world_->addConstraint(&constraint, true);  // linked bodies do not collide with each other
  attachments_.push_back({nullptr, &constraint, &a, &b, std::move(lost)});
}

void PhysicsWorld::RemoveConstraint(btTypedConstraint& constraint) {
  auto it = std::find_if(attachments_.begin(), attachments_.end(),
                         [&](const Attachment& a) { return a.constraint == &constraint; });
  if (it == attachments_.end()) return;
  // Bullet keeps a plain pointer to the constraint, so its owner must not free it before this
  // call.
  world_->removeConstraint(&constraint);
  attachments_.erase(it);
}

void PhysicsWorld::DropAttachments(Rigidbody& r) {
  std::vector<std::function<void()>> lost;
  for (auto it = attachments_.begin(); it != attachments_.end();) {
    // An action has no second body, so its null b never matches.
    if (it->a != &r && it->b != &r) {
      ++it;
      continue;
    }
    if (it->constraint) world_->removeConstraint(it->constraint);
    lost.push_back(std::move(it->lost));
    it = attachments_.erase(it);
  }
  // The callbacks run after the walk, because one that adds or removes an attachment would
  // invalidate the iterator. By then the entries are gone and the constraints are out of Bullet.
  for (auto& fn : lost) {
    if (fn) fn();
  }
}

}  // namespace kerbside
