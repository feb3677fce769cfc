#pragma once
// What a behaviour learns about a collision in OnCollisionEnter/Exit: the other collider,
// its object and rigid body, the contact points and how fast the two met.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Collider;
class Rigidbody;

// One point where the two colliders touch, seen from the receiving side.
struct ContactPoint {
  Vector3 point{0.0f};   // world position on the other collider's surface
  Vector3 normal{0.0f};  // world direction from the other collider towards this one
  float separation = 0.0f;  // distance between the surfaces; negative when they overlap
  // Speed of this side's contact point relative to the other's, in m/s, just before the
  // contact began (for an exit: at the time it ended).
  float relativeSpeed = 0.0f;
};

struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<GameObject> gameObject;  // the other collider's object
  Ref<Rigidbody> rigidbody;    // the other side's rigid body; empty for a collider without one
  Ref<Collider> thisCollider;  // the receiving side's collider
  // Contacts at the start of the collision; empty in OnCollisionExit.
  std::vector<ContactPoint> contacts;
  // This side's linear velocity minus the other's, in m/s.
  Vector3 relativeVelocity{0.0f};

  Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
  // The fastest contact point's relative speed (0 without contacts).
  float MaxContactSpeed() const;
};

}  // namespace kerbside
