#pragma once
// The base of box, sphere and capsule colliders: a shape on the object's layer that takes
// part in the physics world while it is enabled and its object active. A collider under a
// rigid body moves with that body; one without follows its own transform. A trigger only
// reports overlaps (OnTriggerEnter/Exit) and never pushes anything.

#include <cstdint>
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace kerbside {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool value);
  // Offset of the shape's centre in the object's local space.
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& value);

  // The rigid body this collider belongs to: the nearest one at or above its object that is
  // in the world. Empty while the collider is out of the world or belongs to none.
  Rigidbody* attachedRigidbody() const;
  // True while the collider takes part in the physics world.
  bool inWorld() const { return world_ != nullptr; }
  // The centre of the shape in world space.
  Vector3 WorldCenter() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  nlohmann::json Inspect() const override;

 protected:
  Collider();
  // The Bullet shape centred on the origin, with the object's scale applied.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const = 0;
  // Rebuilds the shape after a change of size.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vector3 center_{0.0f};

  // State kept by the physics world while the collider is in it.
  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;    // the body whose compound shape holds this collider
  Rigidbody* follow_ = nullptr;  // the body a trigger rides on
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object: no body, or a trigger
  size_t worldIndex_ = 0;
  uint64_t syncedVersion_ = 0;
  Vector3 syncedScale_{1.0f};
  int syncedLayer_ = 0;
  bool moved_ = false;  // moved through its transform since it joined: counts as a mover
  Vector3 lastStepPosition_{0.0f};
  Vector3 velocity_{0.0f};  // estimated from its moves between steps
};

}  // namespace kerbside
