#pragma once
// The nearest hit of a ray: the collider, its object and rigid body, the point, the surface
// normal and the distance from the ray's origin.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Collider;
class Rigidbody;

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // empty for a collider without one
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;

  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace kerbside
