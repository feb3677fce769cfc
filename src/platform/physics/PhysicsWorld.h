#pragma once
// The physics world on Bullet: an engine system that the first collider or rigid body to
// join adds to the running engine. Every fixed step it
//   1. brings Bullet up to date with transforms moved from outside (colliders without a
//      body, kinematic bodies, teleported dynamic bodies),
//   2. runs the attached actions (vehicles apply suspension and tyre forces, so they meet
//      gravity and contacts in the same step) and steps Bullet once by the fixed time step,
//   3. writes the poses of moving dynamic bodies back to their transforms, parents first,
//   4. compares the touching pairs with the previous step and delivers trigger and
//      collision begin and end events.
// Only pairs in which one side moves are considered: a dynamic or kinematic body, a
// trigger riding on one, or a collider that has been moved through its transform.
// Between steps the world watches its members' transforms, so a query brings Bullet up to
// date with only what moved since the last query or step.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/RaycastHit.h"

class btActionInterface;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTypedConstraint;
struct btOverlapFilterCallback;

namespace kerbside {

class Collider;
class Rigidbody;

// Whether a query reports triggers: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class PhysicsWorld : public EngineSystem, private TransformWatcher {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of the running engine, added to it when missing.
  static PhysicsWorld& Get();
  // The world of the running engine, or nullptr when nothing has made one yet.
  static PhysicsWorld* Find();

  void FixedStep(float dt) override;

  // --- membership (called by colliders and rigid bodies) ---
  void AddCollider(Collider& c);
  // Ends the collider's contacts (exit events) and takes it out.
  void RemoveCollider(Collider& c);
  // Takes a collider that is going away out without events.
  void ForgetCollider(Collider& c);
  // A collider's trigger switch changed: its contacts end and it joins again.
  void RefreshCollider(Collider& c);
  // A collider's size or centre changed: its shape is rebuilt, its contacts go on.
  void RebuildCollider(Collider& c);
  void AddBody(Rigidbody& r);
  void RemoveBody(Rigidbody& r);
  // Takes a body that is going away out at once, with its colliders, without events.
  void ForgetBody(Rigidbody& r);
  // A body's centre of mass changed: its pose and shape follow.
  void UpdateBody(Rigidbody& r);

  // --- queries ---
  // The nearest hit along a ray. `direction` need not be unit length; a zero direction
  // hits nothing. `ignore` leaves one body out (a vehicle's wheels do not see its chassis).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers, const btCollisionObject* ignore = nullptr);
  // The same between two points, without bringing transforms up to date first (for use
  // inside a step). Returns the hit object or nullptr.
  const btCollisionObject* RaycastInsideStep(const Vector3& from, const Vector3& to, const btCollisionObject* ignore,
                                             Vector3& point, Vector3& normal, float& fraction);
  // Brings Bullet up to date with the transforms moved since the last query or step now
  // (queries do this by themselves).
  void SyncTransforms();

  CollisionFilter& filter() { return filter_; }
  const ContactTracker& contacts() const { return contacts_; }
  void IgnoreCollision(Collider& a, Collider& b, bool ignore);
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);

  const Vector3& gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers = true;

  // --- Bullet objects tied to bodies (vehicles, joints) ---
  // An action runs every step before Bullet's own step. `lost` runs when one of the bodies
  // leaves the world: the action or joint is already out of it.
  void AddAction(btActionInterface& action, Rigidbody& body, std::function<void()> lost);
  void RemoveAction(btActionInterface& action);
  void AddConstraint(btTypedConstraint& constraint, Rigidbody& a, Rigidbody& b, std::function<void()> lost);
  void RemoveConstraint(btTypedConstraint& constraint);

  btDiscreteDynamicsWorld& bulletWorld() { return *world_; }
  int stepCount() const { return stepCount_; }
  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }

  // The collider a Bullet object stands for; `childIndex` picks a child of a body's shape.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  // May two Bullet objects touch at all (one moves, not the same body, filter allows)?
  bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
  // May two colliders touch?
  bool CollidersMayTouch(const Collider& a, const Collider& b) const;

 private:
  struct Attachment {
    btActionInterface* action = nullptr;
    btTypedConstraint* constraint = nullptr;
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    std::function<void()> lost;
  };

  // Every member, in the step: poses, layers and the speeds of colliders moved by hand.
  void Sync(float dt);
  // Only the members on transforms reported moved since the last sync.
  void SyncMoved();
  void SyncBody(Rigidbody& r);
  void SyncCollider(Collider& c, float dt, std::vector<Collider*>& rehome);
  void TransformMoved(Transform& t) override;
  void TransformGone(Transform& t) override;
  void Unwatch(Transform& t);
  void ClearMoved();
  void WriteBack();
  void ScanContacts();
  void JoinCollider(Collider& c);
  void LeaveCollider(Collider& c);
  void RehomeColliders(const std::vector<Collider*>& colliders);
  Rigidbody* OwnerBody(const Collider& c) const;
  void RefreshProxy(btCollisionObject& object);
  void UpdateBodyGroup(Rigidbody& r);
  void DropAttachments(Rigidbody& r);
  Vector3 VelocityAt(const Collider& c, const Vector3& point, bool beforeStep) const;
  static bool IsMover(const btCollisionObject* object);
  static bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b);

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Attachment> attachments_;
  CollisionFilter filter_;
  ContactTracker contacts_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Transform*> movedTransforms_;  // watched, moved since the last sync, each once
  int stepCount_ = 0;
};

}  // namespace kerbside
