// Ray queries: the nearest hit on the layers of a mask, boxes answered by an exact test.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

using namespace physics_detail;

namespace {

// Rays "without limit" stop here: far beyond any level.
constexpr float kUnlimitedRay = 100000.0f;

// Where a segment from `from` to `to` enters a box, as a fraction of the segment, with the
// face's normal. Bullet's general convex ray test loses precision on large boxes (a level's
// ground), so boxes get this exact test. A segment starting inside the box does not hit it.
bool SegmentEntersBox(const btCollisionObject& object, const btBoxShape& box, const btVector3& from,
                      const btVector3& to, btScalar& fraction, btVector3& normal) {
  // The segment is taken into the box's own frame, where each axis bounds a slab. The latest entry
  // and the earliest exit over the three slabs decide. With half extent 1 and a segment along x
  // from -3 to 1, entry is (-1 + 3) / 4 = 0.5 and exit is (1 + 3) / 4 = 1.
  const btTransform& pose = object.getWorldTransform();
  const btTransform inverse = pose.inverse();
  const btVector3 a = inverse * from;
  const btVector3 d = inverse * to - a;
  // Bullet keeps a box's extents shrunk by the collision margin, so the margin is added back to
  // get the full size.
  const btVector3 h = box.getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int k = 0; k < 3; ++k) {
    // Along this axis the segment hardly moves, and dividing would blow up. It either lies outside
    // the slab and misses, or the axis sets no limit.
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
    // The slab entered last is the one whose face is hit, so its axis and side are kept for the
    // normal.
    if (t1 > enter) {
      enter = t1;
      axis = k;
      side = face;
    }
    exit = std::min(exit, t2);
    // One slab is left before another is entered, so the segment passes beside the box.
    if (enter > exit) return false;
  }
  // No axis is set when the segment has no length. A negative entry means it starts inside the box
  // or beyond it: from the centre with half extent 1 and a length of 4, entry is -0.25. An entry
  // above 1 means it ends short of the box.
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
      // Triggers are not put into a body's compound shape, so addSingleResult needs no such test.
      if (!hitTriggers && c->isTrigger()) return false;
      if (!LayerInMask(c->gameObject().layer(), mask)) return false;
      const btCollisionShape* shape = object->getCollisionShape();
      // Only a box with an object of its own is answered here. A box that is a child of a body
      // goes through Bullet's own ray test.
      if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
      btScalar fraction;
      btVector3 n;
      // The closest fraction starts at 1 and the comparison is strict, so a box touched exactly at
      // the segment's end is not a hit.
      if (SegmentEntersBox(*object, *static_cast<const btBoxShape*>(shape), from, to, fraction, n) &&
          fraction < m_closestHitFraction) {
        // Recording the hit lowers the closest fraction, so later candidates have to be nearer.
        auto* self = const_cast<NearestRayCallback*>(this);  // Bullet asks through a const hook
        self->Take(object, c, fraction, n);
      }
      return false;  // answered here
    }
    return object->getUserIndex() == kBodyObject;  // its children are checked on a hit
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet reports the child's index in m_triangleIndex. Without it, -1
    // still finds the collider of a body with a single child.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
    if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // For bodies the layer of the child that was hit decides, not the layer of the body's object.
    // Returning the fraction unchanged lets the ray go on to what lies behind.
    if (r.m_collisionObject->getUserIndex() == kBodyObject && !LayerInMask(c->gameObject().layer(), mask)) {
      return m_closestHitFraction;
    }
    Take(r.m_collisionObject, c, r.m_hitFraction,
         normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    // Bullet shortens the ray to the returned fraction, so it reports nothing farther away from
    // here on.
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

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers, const btCollisionObject* ignore) {
  const float length = glm::length(direction);
  // The comparisons are negated so that NaN fails them too. An infinite maxDistance passes and is
  // capped below, while an infinite direction is refused.
  if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return false;
  SyncMoved();
  const float distance = std::min(maxDistance, kUnlimitedRay);
  const btVector3 from = ToBullet(origin);
  // Dividing by the length makes up for a direction that is not unit length: (0, 0, 2) with
  // distance 10 is scaled by 5 and ends 10 units away.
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
    // The fraction runs over the whole segment, so 0.25 of a 10 unit ray is 2.5 units.
    hit->distance = callback.m_closestHitFraction * distance;
  }
  return true;
}

const btCollisionObject* PhysicsWorld::RaycastInsideStep(const Vector3& from, const Vector3& to,
                                                         const btCollisionObject* ignore, Vector3& point,
                                                         Vector3& normal, float& fraction) {
  const btVector3 a = ToBullet(from), b = ToBullet(to);
  // All layers count and triggers do not, whatever queriesHitTriggers says.
  NearestRayCallback callback(a, b, 0xFFFFFFFFu, false, ignore);
  world_->rayTest(a, b, callback);
  // On a miss the point, normal and fraction are left as the caller set them.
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
    // A dynamic body's speeds before the step are kept apart, since the step itself changes the
    // current ones. A kinematic body gives its current speeds in both cases.
    const bool useBefore = beforeStep && !r->isKinematic();
    const Vector3 v = useBefore ? r->preStepVelocity_ : ToVector3(body.getLinearVelocity());
    const Vector3 w = useBefore ? r->preStepAngularVelocity_ : ToVector3(body.getAngularVelocity());
    // Spin adds to the speed away from the centre of mass: turning at (0, 2, 0), a point offset by
    // (1, 0, 0) gains (0, 0, -2).
    return v + glm::cross(w, point - ToVector3(body.getWorldTransform().getOrigin()));
  }
  // Without a body the whole collider has one velocity, whatever the point; it is zero when the
  // collider joins.
  return c.velocity_;
}

}  // namespace kerbside
