/*
 * Static front that passes calls on to the current engine's physics world. Raycasts, ignore
 * queries and SyncTransforms use Find, so they do nothing or answer false when there is no world.
 * The setters, the ignore switches and the reads of gravity and queriesHitTriggers use Get, which
 * creates the world on first use.
 */
#include "platform/physics/Physics.h"

namespace kerbside {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Find();
  // Without a world the caller's hit is left untouched.
  return world && world->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Find();
  // The null pointer stands for a caller who wants only a yes or no.
  return world && world->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Get().IgnoreCollision(a, b, ignore); }

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  PhysicsWorld* world = PhysicsWorld::Find();
  return world && world->filter().GetIgnoreCollision(a, b);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // The world's method is called, not the filter's directly as in the query below.
  PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* world = PhysicsWorld::Find();
  return world && world->filter().GetIgnoreLayerCollision(layer1, layer2);
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }

void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorld::Get().queriesHitTriggers = value; }

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->SyncTransforms();
}

}  // namespace kerbside
