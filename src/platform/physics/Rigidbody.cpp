/*
 * Keeps a body's settings in plain fields and copies them to a Bullet body when there is one, so
 * they can be set before it exists. Most setters check or store their value and then call one of
 * three Apply helpers, which push mass, motion settings or gravity. Velocities are read from and
 * written to Bullet while the body is in the world, and to fields otherwise. Enabling and
 * disabling hand the body to the physics world and take it back. Bullet puts a body's origin at
 * its centre of mass, so code that reads the pose has to allow for that offset.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace kerbside {
namespace {

// Bullet multiplies motion by these factors axis by axis: 0 locks an axis and 1 leaves it free.
// FreezePositionY alone gives (1, 0, 1).
btVector3 FreeAxes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
  return btVector3(HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f, HasFlag(c, z) ? 0.0f : 1.0f);
}

bool BadNumber(float v) { return !std::isfinite(v); }
bool BadVector(const Vector3& v) { return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z); }

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->ForgetBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float value) {
  // The comparison is negated so that not-a-number, which compares false with everything, is
  // refused too; BadNumber then catches infinity.
  if (!(value > 0.0f) || BadNumber(value)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': the mass must be above 0, got " + std::to_string(value));
    return;
  }
  mass_ = value;
  ApplyMassProperties();
}

void Rigidbody::SetDrag(float value) {
  if (!(value >= 0.0f) || BadNumber(value)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': drag must not be negative");
    return;
  }
  drag_ = value;
  ApplyMotionSettings();
}

void Rigidbody::SetAngularDrag(float value) {
  if (!(value >= 0.0f) || BadNumber(value)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': angular drag must not be negative");
    return;
  }
  angularDrag_ = value;
  ApplyMotionSettings();
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  ApplyGravity();
}

void Rigidbody::SetKinematic(bool value) {
  // A repeated call with the same value must not reach the code below, which would stop a moving
  // body.
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (!body_ || !world_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  ApplyMotionSettings();
  ApplyMassProperties();
  // Gravity is zero for a kinematic body, so one that turns dynamic needs the world's value put
  // back.
  ApplyGravity();
  // A kinematic body's velocity comes from its moves; it starts at rest.
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
  // Activation is forced because Bullet otherwise ignores the request for a kinematic body.
  body_->activate(true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  constraints_ = value;
  ApplyMotionSettings();
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  if (BadVector(local)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': the centre of mass must be finite");
    return;
  }
  centerOfMass_ = local;
  // The centre of mass is the origin of the Bullet body, so a new one is more than a setting to
  // push and goes through the world.
  if (world_) world_->UpdateBody(*this);
}

void Rigidbody::SetSleepingAllowed(bool value) {
  sleepingAllowed_ = value;
  ApplyMotionSettings();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (body_ && world_) return ToVector3(body_->getWorldTransform().getOrigin());
  return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::ApplyMassProperties() {
  if (!body_) return;
  if (isKinematic_) {
    // Infinite mass for the solver; Bullet marks massless bodies static, which this is not.
    body_->setMassProps(0.0f, btVector3(0, 0, 0));
    body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    btVector3 inertia(1, 1, 1);
    if (compound_->getNumChildShapes() > 0) {
      compound_->calculateLocalInertia(mass_, inertia);
    } else {
      // A solid sphere has an inertia of 2/5 m r² on each axis: a mass of 10 gives 0.4 * 10 * 0.25
      // = 1. A zero inertia would make Bullet treat the body as unable to turn.
      inertia *= 0.4f * mass_ * 0.25f;  // a 0.5 m sphere stands in for a body without colliders
    }
    body_->setMassProps(mass_, inertia);
  }
  // The world-space inverse inertia is derived from the local one and the orientation. It is
  // refreshed here because AddTorque reads it.
  body_->updateInertiaTensor();
}

void Rigidbody::ApplyMotionSettings() {
  if (!body_) return;
  // Both flags are cleared first, so a body that turns dynamic keeps no trace of its kinematic
  // state.
  int flags = body_->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body_->setCollisionFlags(flags);
  using C = RigidbodyConstraints;
  // The factors must be set before the velocities are multiplied by them below.
  body_->setLinearFactor(FreeAxes(constraints_, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
  body_->setAngularFactor(FreeAxes(constraints_, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
  if (!isKinematic_) {
    // Frozen axes stop at once rather than coasting on.
    body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
    body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
  }
  // Bullet's damping is a fraction from 0 to 1, so a drag of 3 is stored and reported as 3 but
  // acts as 1.
  body_->setDamping(std::min(drag_, 1.0f), std::min(angularDrag_, 1.0f));
  if (isKinematic_ || !sleepingAllowed_) {
    body_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Ordinary activation cannot leave DISABLE_DEACTIVATION, so the state is forced back;
    // otherwise a body once kept awake could never sleep again.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
    // Changing drag or constraints therefore also wakes a sleeping body.
    body_->activate(true);
  }
}

void Rigidbody::ApplyGravity() {
  if (!body_ || !world_) return;
  const bool falls = useGravity_ && !isKinematic_;
  // Bullet takes gravity as an acceleration, so the mass plays no part here.
  body_->setGravity(falls ? ToBullet(world_->gravity()) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------- motion

Vector3 Rigidbody::velocity() const {
  return body_ && world_ ? ToVector3(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
  if (BadVector(value)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': a velocity must be finite");
    return;
  }
  if (!body_ || !world_) {
    velocity_ = value;
    return;
  }
  if (isKinematic_) return;  // a kinematic body moves only with its transform
  // Frozen axes stay still: with FreezePositionY, (3, 4, 0) becomes (3, 0, 0).
  body_->setLinearVelocity(ToBullet(value) * body_->getLinearFactor());
  // A zero velocity does not wake a sleeping body.
  if (value != Vector3(0.0f)) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ && world_ ? ToVector3(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (BadVector(value)) {
    Debug::LogError("Rigidbody on '" + gameObject().name() + "': an angular velocity must be finite");
    return;
  }
  if (!body_ || !world_) {
    angularVelocity_ = value;
    return;
  }
  if (isKinematic_) return;
  body_->setAngularVelocity(ToBullet(value) * body_->getAngularFactor());
  if (value != Vector3(0.0f)) body_->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // The linear velocity is that of the centre of mass, so the spin's share is measured from there.
  // A body turning at (0, 2, 0) with no linear velocity carries a point 3 m along x from its
  // centre at (0, 0, -6).
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
  if (!body_ || !world_) return transform().position();
  // Steps back from the centre of mass to the object's origin, in the body's own axes. With a
  // centre of (0, -0.5, 0) and an unrotated Bullet origin at height 1, the object is at height
  // 1.5.
  const btTransform pose = body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -ToBullet(centerOfMass_));
  return ToVector3(pose.getOrigin());
}

Quaternion Rigidbody::rotation() const {
  if (!body_ || !world_) return transform().rotation();
  return ToQuaternion(body_->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vector3& p) { transform().SetPosition(p); }

void Rigidbody::MoveRotation(const Quaternion& r) { transform().SetRotation(r); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // Out of the world, on a kinematic body or with a vector that is not finite, the call does
  // nothing and logs nothing.
  if (!body_ || !world_ || isKinematic_ || BadVector(force)) return;
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(f); break;
    // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a mass of 4
    // becomes a force of 12, which moves the body at 3 again. VelocityChange does the same with an
    // impulse.
    case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(f * mass_); break;
  }
  body_->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  if (!body_ || !world_ || isKinematic_ || BadVector(force) || BadVector(worldPoint)) return;
  // Bullet wants the offset from the centre of mass in world axes, not the world point itself.
  const btVector3 rel = ToBullet(worldPoint) - body_->getWorldTransform().getOrigin();
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force: body_->applyForce(f, rel); break;
    case ForceMode::Acceleration: body_->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: body_->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: body_->applyImpulse(f * mass_, rel); break;
  }
  body_->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!body_ || !world_ || isKinematic_ || BadVector(torque)) return;
  const btVector3 t = ToBullet(torque);
  // Bullet keeps only the inverse of the world inertia, so it is inverted back. The inertia plays
  // the part that mass plays in AddForce: 2.5 about an axis and a wanted 4 rad/s² need a torque of
  // 10.
  const btMatrix3x3 inertia = body_->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(t); break;
    case ForceMode::Acceleration: body_->applyTorque(inertia * t); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body_->applyTorqueImpulse(inertia * t); break;
  }
  body_->activate(true);
}

void Rigidbody::WakeUp() {
  if (body_ && world_) body_->activate(true);
}

void Rigidbody::Sleep() {
  // Kinematic bodies and those kept awake are in DISABLE_DEACTIVATION, which setActivationState
  // does not leave, so they are turned away before their velocities are cleared.
  if (!body_ || !world_ || isKinematic_ || !sleepingAllowed_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
  // A body that Bullet has only marked as ready to sleep still counts as awake.
  return body_ && world_ && body_->getActivationState() == ISLAND_SLEEPING;
}

nlohmann::json Rigidbody::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  const Vector3 v = velocity();
  j["mass"] = mass_;
  j["isKinematic"] = isKinematic_;
  j["useGravity"] = useGravity_;
  // Written as the bit mask: FreezeRotation shows as 16 + 32 + 64 = 112.
  j["constraints"] = static_cast<uint32_t>(constraints_);
  j["velocity"] = {v.x, v.y, v.z};
  j["inWorld"] = inWorld();
  j["colliders"] = colliders_.size();
  return j;
}

}  // namespace kerbside
