#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {
namespace {

// Bullet objects carry a typed pointer back to the component they stand for.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Rays "without limit" stop here: far beyond any level.
constexpr float kUnlimitedRay = 100000.0f;
// Manifold points closer than this count as touching; Bullet keeps points up to 2 cm apart.
constexpr float kTouchDistance = 0.01f;

bool LayerInMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

int LayerBit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }

btTransform ObjectPose(const Transform& t) { return ToBullet(t.position(), t.rotation()); }

// Pose of a body's centre of mass.
btTransform BodyPose(const Rigidbody& r) {
  return ObjectPose(r.transform()) * btTransform(btQuaternion::getIdentity(), ToBullet(r.centerOfMass()));
}

// Pose of a collider's shape centre.
btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return ToBullet(t.TransformPoint(c.center()), t.rotation());
}

// A collider's shape pose in its body's centre-of-mass frame, composed from local poses
// up to the body's object: exact far from the origin, where world poses lose millimetres.
btTransform ChildPose(const Rigidbody& r, const Collider& c) {
  const Transform& top = r.transform();
  Vector3 p = c.center();
  Quaternion q = Quat::identity;
  for (const Transform* t = &c.transform(); t != &top; t = t->parent()) {
    if (!t) return BodyPose(r).inverse() * ColliderPose(c);  // not under the body
    p = t->localRotation() * (t->localScale() * p) + t->localPosition();
    q = t->localRotation() * q;
  }
  const btTransform toCentre(btQuaternion::getIdentity(), -ToBullet(r.centerOfMass()));
  return toCentre * ToBullet(top.lossyScale() * p, q);
}

bool SamePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  return std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

bool SameScale(const Vector3& a, const Vector3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-6f))); }

int ChildIndex(const btCompoundShape& compound, const btCollisionShape* shape) {
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    if (compound.getChildShape(i) == shape) return i;
  }
  return -1;
}

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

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
    return btCollisionDispatcher::needsCollision(a, b) && world_.ObjectsMayTouch(a, b);
  }

 private:
  PhysicsWorld& world_;
};

// Where a segment from `from` to `to` enters a box, as a fraction of the segment, with the
// face's normal. Bullet's general convex ray test loses precision on large boxes (a level's
// ground), so boxes get this exact test. A segment starting inside the box does not hit it.
bool SegmentEntersBox(const btCollisionObject& object, const btBoxShape& box, const btVector3& from,
                      const btVector3& to, btScalar& fraction, btVector3& normal) {
  const btTransform& pose = object.getWorldTransform();
  const btTransform inverse = pose.inverse();
  const btVector3 a = inverse * from;
  const btVector3 d = inverse * to - a;
  const btVector3 h = box.getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int k = 0; k < 3; ++k) {
    if (btFabs(d[k]) < btScalar(1e-12)) {
      if (a[k] < -h[k] || a[k] > h[k]) return false;
      continue;
    }
    btScalar t1 = (-h[k] - a[k]) / d[k];
    btScalar t2 = (h[k] - a[k]) / d[k];
    btScalar face = -1;  // moving up the axis, the ray comes in through the lower face
    if (t1 > t2) {
      std::swap(t1, t2);
      face = 1;
    }
    if (t1 > enter) {
      enter = t1;
      axis = k;
      side = face;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (axis < 0 || enter < 0 || enter > 1 || exit < 0) return false;
  fraction = enter;
  btVector3 local(0, 0, 0);
  local[axis] = side;
  normal = pose.getBasis() * local;
  return true;
}

// The nearest hit whose collider is on a layer of the mask.
struct NearestRayCallback : btCollisionWorld::RayResultCallback {
  NearestRayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool hitTriggers,
                     const btCollisionObject* ignore)
      : from(from), to(to), mask(mask), hitTriggers(hitTriggers), ignore(ignore) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if (object->getUserIndex() == kColliderObject) {
      auto* c = static_cast<Collider*>(object->getUserPointer());
      if (!hitTriggers && c->isTrigger()) return false;
      if (!LayerInMask(c->gameObject().layer(), mask)) return false;
      const btCollisionShape* shape = object->getCollisionShape();
      if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
      btScalar fraction;
      btVector3 n;
      if (SegmentEntersBox(*object, *static_cast<const btBoxShape*>(shape), from, to, fraction, n) &&
          fraction < m_closestHitFraction) {
        auto* self = const_cast<NearestRayCallback*>(this);  // Bullet asks through a const hook
        self->Take(object, c, fraction, n);
      }
      return false;  // answered here
    }
    return object->getUserIndex() == kBodyObject;  // its children are checked on a hit
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
    if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    if (r.m_collisionObject->getUserIndex() == kBodyObject && !LayerInMask(c->gameObject().layer(), mask)) {
      return m_closestHitFraction;
    }
    Take(r.m_collisionObject, c, r.m_hitFraction,
         normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return r.m_hitFraction;
  }

  void Take(const btCollisionObject* object, Collider* c, btScalar fraction, const btVector3& n) {
    m_closestHitFraction = fraction;
    m_collisionObject = object;
    collider = c;
    normal = n;
  }

  btVector3 from, to;
  uint32_t mask;
  bool hitTriggers;
  const btCollisionObject* ignore;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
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
  pairFilter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
  gCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesMayTouch;
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every member has left already (the engine destroys objects first).
  for (Attachment& a : attachments_) {
    if (a.constraint) world_->removeConstraint(a.constraint);
  }
  attachments_.clear();
  while (!colliders_.empty()) {
    Collider& c = *colliders_.back();
    contacts_.EndAll(c, false);
    LeaveCollider(c);
  }
  for (Rigidbody* r : bodies_) {
    world_->removeRigidBody(r->body_.get());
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
  syncedTransforms_ = Transform::anyChangeVersion();
  for (Rigidbody* r : bodies_) {
    r->preStepVelocity_ = ToVector3(r->body_->getLinearVelocity());
    r->preStepAngularVelocity_ = ToVector3(r->body_->getAngularVelocity());
  }
  // Attachments may drop out while actions run (a body that leaves): walk a copy.
  std::vector<btActionInterface*> actions;
  for (const Attachment& a : attachments_) {
    if (a.action) actions.push_back(a.action);
  }
  for (btActionInterface* action : actions) action->updateAction(world_.get(), dt);
  world_->stepSimulation(dt, 0);
  ++stepCount_;
  WriteBack();
  ScanContacts();
}

void PhysicsWorld::SyncTransforms() {
  Sync(0.0f);
  syncedTransforms_ = Transform::anyChangeVersion();
}

void PhysicsWorld::Sync(float dt) {
  for (Rigidbody* r : bodies_) SyncBody(*r);
  std::vector<Collider*> rehome;
  for (Collider* c : colliders_) {
    Transform& t = c->transform();
    const int layer = c->gameObject().layer();
    if (layer != c->syncedLayer_) {
      c->syncedLayer_ = layer;
      if (c->body_) {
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
      c->velocity_ = (p - c->lastStepPosition_) / dt;
      c->lastStepPosition_ = p;
    }
    const uint64_t version = t.changeVersion();
    if (version == c->syncedVersion_) continue;
    c->syncedVersion_ = version;
    if (!SameScale(glm::abs(t.lossyScale()), c->syncedScale_)) {
      rehome.push_back(c);
      continue;
    }
    if (c->body_) {
      Rigidbody& r = *c->body_;
      // On the body's own object the collider cannot move against the body.
      if (&c->gameObject() == &r.gameObject()) continue;
      if (OwnerBody(*c) != &r) {
        rehome.push_back(c);
        continue;
      }
      const btTransform local = ChildPose(r, *c);
      const int index = ChildIndex(*r.compound_, c->shape_.get());
      if (index >= 0 && !SamePose(r.compound_->getChildTransform(index), local)) {
        r.compound_->updateChildTransform(index, local, true);
        world_->updateSingleAabb(r.body_.get());
      }
      continue;
    }
    if (OwnerBody(*c) != c->follow_) {
      rehome.push_back(c);
      continue;
    }
    const btTransform pose = ColliderPose(*c);
    c->object_->setWorldTransform(pose);
    world_->updateSingleAabb(c->object_.get());
    if (!c->follow_ && !c->moved_) {
      // From now on it counts as a mover: its pairs with static colliders are wanted.
      c->moved_ = true;
      c->lastStepPosition_ = ToVector3(pose.getOrigin());
      c->object_->forceActivationState(DISABLE_DEACTIVATION);
      RefreshProxy(*c->object_);
    }
  }
  if (!rehome.empty()) RehomeColliders(rehome);
}

void PhysicsWorld::SyncBody(Rigidbody& r) {
  const uint64_t version = r.transform().changeVersion();
  if (version == r.syncedVersion_) return;
  r.syncedVersion_ = version;
  btRigidBody& body = *r.body_;
  const btTransform pose = BodyPose(r);
  body.setWorldTransform(pose);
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
    if (!r->isKinematic() && r->body_->isActive()) moving.emplace_back(Depth(r->transform()), r);
  }
  // Parents first, so a child body's pose is not dragged along after it was written.
  std::stable_sort(moving.begin(), moving.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, r] : moving) {
    const btTransform pose =
        r->body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -ToBullet(r->centerOfMass()));
    r->transform().SetPositionAndRotation(ToVector3(pose.getOrigin()), ToQuaternion(pose.getRotation()));
  }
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
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1) continue;
      if (!CollidersMayTouch(*c0, *c1)) {
        // Left over from before an ignore was switched on; Bullet no longer refreshes it.
        m->clearManifold();
        break;
      }
      contacts_.Touch(*c0, *c1, ToVector3(pt.getPositionWorldOnA()), ToVector3(pt.getPositionWorldOnB()),
                      ToVector3(pt.m_normalWorldOnB), pt.getDistance());
    }
  }
  contacts_.EndScan();
  contacts_.Deliver();
}

// ---------------------------------------------------------------- membership

Rigidbody* PhysicsWorld::OwnerBody(const Collider& c) const {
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
  contacts_.EndAll(c, true);
  LeaveCollider(c);
  contacts_.Deliver();
}

void PhysicsWorld::ForgetCollider(Collider& c) {
  if (c.world_ != this) return;
  contacts_.EndAll(c, false);
  LeaveCollider(c);
  filter_.Forget(c);
}

void PhysicsWorld::RefreshCollider(Collider& c) {
  if (c.world_ != this) return;
  RemoveCollider(c);
  if (c.isActiveAndEnabled() && !c.world_) JoinCollider(c);
}

void PhysicsWorld::RebuildCollider(Collider& c) {
  if (c.world_ != this) return;
  RehomeColliders({&c});
}

void PhysicsWorld::JoinCollider(Collider& c) {
  c.world_ = this;
  Transform& t = c.transform();
  c.syncedScale_ = glm::abs(t.lossyScale());
  c.syncedVersion_ = t.changeVersion();
  c.syncedLayer_ = c.gameObject().layer();
  c.moved_ = false;
  c.velocity_ = Vector3(0.0f);
  c.shape_ = c.MakeShape(c.syncedScale_);
  c.shape_->setUserPointer(&c);
  Rigidbody* owner = OwnerBody(c);
  if (owner && !c.isTrigger()) {
    c.body_ = owner;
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
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setUserPointer(&c);
    object->setUserIndex(kColliderObject);
    // A rider moves with its body; a plain collider sleeps until its transform moves it.
    object->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.lastStepPosition_ = ToVector3(pose.getOrigin());
    world_->addCollisionObject(object.get(), LayerBit(c.syncedLayer_), -1);
    c.object_ = std::move(object);
  }
  c.worldIndex_ = colliders_.size();
  colliders_.push_back(&c);
}

void PhysicsWorld::LeaveCollider(Collider& c) {
  if (Rigidbody* r = c.body_) {
    r->compound_->removeChildShape(c.shape_.get());
    std::erase(r->colliders_, &c);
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
  c.shape_.reset();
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
  for (Collider* c : colliders) {
    if (!c->world_ && c->isActiveAndEnabled()) JoinCollider(*c);
  }
}

void PhysicsWorld::AddBody(Rigidbody& r) {
  if (r.world_) return;
  r.world_ = this;
  if (!r.compound_) r.compound_ = std::make_unique<btCompoundShape>(true, 1);
  btRigidBody::btRigidBodyConstructionInfo info(r.mass(), nullptr, r.compound_.get(), btVector3(1, 1, 1));
  r.body_ = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *r.body_;
  body.setUserPointer(&r);
  body.setUserIndex(kBodyObject);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);  // each body applies its own
  const btTransform pose = BodyPose(r);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  r.ApplyMotionSettings();
  r.ApplyMassProperties();
  r.ApplyGravity();
  if (!r.isKinematic()) {
    body.setLinearVelocity(ToBullet(r.velocity_));
    body.setAngularVelocity(ToBullet(r.angularVelocity_));
  }
  r.syncedVersion_ = r.transform().changeVersion();
  r.worldIndex_ = bodies_.size();
  bodies_.push_back(&r);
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
  DropAttachments(r);
  btRigidBody& body = *r.body_;
  r.velocity_ = ToVector3(body.getLinearVelocity());
  r.angularVelocity_ = ToVector3(body.getAngularVelocity());
  world_->removeRigidBody(&body);
  Rigidbody* last = bodies_.back();
  bodies_[r.worldIndex_] = last;
  last->worldIndex_ = r.worldIndex_;
  bodies_.pop_back();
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
  for (Collider* c : members) ForgetCollider(*c);
  world_->removeRigidBody(r.body_.get());
  Rigidbody* last = bodies_.back();
  bodies_[r.worldIndex_] = last;
  last->worldIndex_ = r.worldIndex_;
  bodies_.pop_back();
  r.world_ = nullptr;
  r.body_.reset();
}

void PhysicsWorld::UpdateBody(Rigidbody& r) {
  if (r.world_ != this) return;
  for (Collider* c : r.colliders_) {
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
  int group = LayerBit(r.gameObject().layer());
  for (Collider* c : r.colliders_) group |= LayerBit(c->gameObject().layer());
  if (btBroadphaseProxy* proxy = r.body_->getBroadphaseHandle()) proxy->m_collisionFilterGroup = group;
}

void PhysicsWorld::RefreshProxy(btCollisionObject& object) {
  // Pairs are filtered when they form; leaving and joining again forms them anew.
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  const int group = proxy->m_collisionFilterGroup;
  const int mask = proxy->m_collisionFilterMask;
  if (btRigidBody* body = btRigidBody::upcast(&object)) {
    world_->removeRigidBody(body);
    world_->addRigidBody(body, group, mask);
  } else {
    world_->removeCollisionObject(&object);
    world_->addCollisionObject(&object, group, mask);
  }
}

// ---------------------------------------------------------------- filtering

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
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
  return c->moved_ || c->follow_ != nullptr;
}

// Children of bodies: Bullet asks before it touches two child shapes.
bool PhysicsWorld::ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ca = static_cast<const Collider*>(a->getUserPointer());
  auto* cb = static_cast<const Collider*>(b->getUserPointer());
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
  if (ra && ra == bodyOf(b)) return false;
  // Bodies with several colliders are checked child by child (ChildShapesMayTouch).
  const Collider* ca = ColliderOf(a, -1);
  const Collider* cb = ColliderOf(b, -1);
  return !ca || !cb || CollidersMayTouch(*ca, *cb);
}

bool PhysicsWorld::CollidersMayTouch(const Collider& a, const Collider& b) const {
  if (&a == &b) return false;
  const Rigidbody* ra = a.body_ ? a.body_ : a.follow_;
  const Rigidbody* rb = b.body_ ? b.body_ : b.follow_;
  if (ra && ra == rb) return false;
  return filter_.Allows(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  filter_.IgnoreCollision(a, b, ignore);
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
  for (Rigidbody* r : bodies_) RefreshProxy(*r->body_);
  for (Collider* c : colliders_) {
    if (c->object_) RefreshProxy(*c->object_);
  }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  world_->setGravity(ToBullet(g));
  for (Rigidbody* r : bodies_) r->ApplyGravity();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers, const btCollisionObject* ignore) {
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return false;
  if (Transform::anyChangeVersion() != syncedTransforms_) SyncTransforms();
  const float distance = std::min(maxDistance, kUnlimitedRay);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + direction * (distance / length));
  const bool hitTriggers =
      triggers == QueryTriggerInteraction::Collide || (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  NearestRayCallback callback(from, to, mask.value, hitTriggers, ignore);
  world_->rayTest(from, to, callback);
  if (!callback.collider) return false;
  if (hit) {
    hit->collider = callback.collider;
    hit->rigidbody = callback.collider->attachedRigidbody();
    hit->point = ToVector3(from.lerp(to, callback.m_closestHitFraction));
    hit->normal = Vec3::Normalized(ToVector3(callback.normal));
    hit->distance = callback.m_closestHitFraction * distance;
  }
  return true;
}

const btCollisionObject* PhysicsWorld::RaycastInsideStep(const Vector3& from, const Vector3& to,
                                                         const btCollisionObject* ignore, Vector3& point,
                                                         Vector3& normal, float& fraction) {
  const btVector3 a = ToBullet(from), b = ToBullet(to);
  NearestRayCallback callback(a, b, 0xFFFFFFFFu, false, ignore);
  world_->rayTest(a, b, callback);
  if (!callback.collider) return nullptr;
  fraction = callback.m_closestHitFraction;
  point = ToVector3(a.lerp(b, fraction));
  normal = Vec3::Normalized(ToVector3(callback.normal));
  return callback.m_collisionObject;
}

Vector3 PhysicsWorld::VelocityAt(const Collider& c, const Vector3& point, bool beforeStep) const {
  const Rigidbody* r = c.body_ ? c.body_ : c.follow_;
  if (r && r->body_) {
    const btRigidBody& body = *r->body_;
    const bool useBefore = beforeStep && !r->isKinematic();
    const Vector3 v = useBefore ? r->preStepVelocity_ : ToVector3(body.getLinearVelocity());
    const Vector3 w = useBefore ? r->preStepAngularVelocity_ : ToVector3(body.getAngularVelocity());
    return v + glm::cross(w, point - ToVector3(body.getWorldTransform().getOrigin()));
  }
  return c.velocity_;
}

// ---------------------------------------------------------------- attachments

void PhysicsWorld::AddAction(btActionInterface& action, Rigidbody& body, std::function<void()> lost) {
  attachments_.push_back({&action, nullptr, &body, nullptr, std::move(lost)});
}

void PhysicsWorld::RemoveAction(btActionInterface& action) {
  auto it = std::find_if(attachments_.begin(), attachments_.end(), [&](const Attachment& a) { return a.action == &action; });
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
  world_->removeConstraint(&constraint);
  attachments_.erase(it);
}

void PhysicsWorld::DropAttachments(Rigidbody& r) {
  std::vector<std::function<void()>> lost;
  for (auto it = attachments_.begin(); it != attachments_.end();) {
    if (it->a != &r && it->b != &r) {
      ++it;
      continue;
    }
    if (it->constraint) world_->removeConstraint(it->constraint);
    lost.push_back(std::move(it->lost));
    it = attachments_.erase(it);
  }
  for (auto& fn : lost) {
    if (fn) fn();
  }
}

}  // namespace kerbside
