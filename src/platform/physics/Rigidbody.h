#pragma once
// A body moved by the physics world: dynamic (forces, gravity, collisions) or kinematic
// (moved only by its transform, pushing dynamic bodies aside). The colliders at and below
// its object, up to the next rigid body, make up its shape. It joins the world while it is
// enabled and its object active; setting its transform from outside teleports it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

class btCompoundShape;
class btRigidBody;

namespace kerbside {

class Collider;
class PhysicsWorld;

// Per-axis freezes, in world axes. Combine with |.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// How AddForce applies its vector: a force (N) or an acceleration (m/s²) over the step, or
// at once an impulse (N·s) or a velocity change (m/s).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Behaviour {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Mass in kg; must be above 0.
  float mass() const { return mass_; }
  void SetMass(float value);
  // Fraction of linear / angular velocity lost per second (0 to 1).
  float drag() const { return drag_; }
  void SetDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  // A kinematic body stops and follows its transform; a dynamic one starts from rest.
  void SetKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);
  // The centre of mass in the object's local space.
  const Vector3& centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const Vector3& local);
  Vector3 worldCenterOfMass() const;
  // While false the body never sleeps (vehicles keep their chassis awake).
  bool sleepingAllowed() const { return sleepingAllowed_; }
  void SetSleepingAllowed(bool value);

  // Linear velocity in m/s and angular velocity in radians/s, world space.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& value);
  // Velocity of a world point carried by the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Pose of the body's object as the world sees it.
  Vector3 position() const;
  Quaternion rotation() const;
  // Moves the body's object; a kinematic body travels there during the next step.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void WakeUp();
  void Sleep();
  bool IsSleeping() const;

  // True while the body takes part in the physics world.
  bool inWorld() const { return world_ != nullptr; }
  // The Bullet body while in the world (vehicles and joints attach to it), else nullptr.
  btRigidBody* bulletBody() const { return inWorld() ? body_.get() : nullptr; }
  // The colliders that make up the body's shape now.
  const std::vector<Collider*>& colliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;
  nlohmann::json Inspect() const override;

 private:
  friend class PhysicsWorld;
  void ApplyMassProperties();
  void ApplyMotionSettings();
  void ApplyGravity();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool sleepingAllowed_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 centerOfMass_{0.0f};
  Vector3 velocity_{0.0f};  // kept while out of the world
  Vector3 angularVelocity_{0.0f};

  // State kept by the physics world while the body is in it.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> colliders_;  // children of the compound shape
  std::vector<Collider*> riders_;     // triggers that ride on the body
  size_t worldIndex_ = 0;
  uint64_t syncedVersion_ = 0;
  Vector3 preStepVelocity_{0.0f};  // velocities before the last step, for impact speeds
  Vector3 preStepAngularVelocity_{0.0f};
};

}  // namespace kerbside
