#pragma once
// Helpers shared by the physics world's sources: the typed back-pointers Bullet objects
// carry, layer bits, and the poses of bodies and colliders in Bullet's terms.

#include <cmath>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside::physics_detail {

// Bullet objects carry a typed pointer back to the component they stand for.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

inline bool LayerInMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

inline int LayerBit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }

inline btTransform ObjectPose(const Transform& t) { return ToBullet(t.position(), t.rotation()); }

// Pose of a body's centre of mass.
inline btTransform BodyPose(const Rigidbody& r) {
  return ObjectPose(r.transform()) * btTransform(btQuaternion::getIdentity(), ToBullet(r.centerOfMass()));
}

// Pose of a collider's shape centre.
inline btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return ToBullet(t.TransformPoint(c.center()), t.rotation());
}

// A collider's shape pose in its body's centre-of-mass frame, composed from local poses
// up to the body's object: exact far from the origin, where world poses lose millimetres.
inline btTransform ChildPose(const Rigidbody& r, const Collider& c) {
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

inline bool SamePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  return std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

inline bool SameScale(const Vector3& a, const Vector3& b) {
  return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-6f)));
}

inline int ChildIndex(const btCompoundShape& compound, const btCollisionShape* shape) {
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    if (compound.getChildShape(i) == shape) return i;
  }
  return -1;
}

inline int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

}  // namespace kerbside::physics_detail
