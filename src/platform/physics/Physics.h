#pragma once
// Physics queries and settings that game code calls without holding the world: rays with
// layer masks, collision ignoring, the layer collision matrix and gravity.
//
//     RaycastHit hit;
//     if (Physics::Raycast(car.position(), car.forward(), hit, 60.0f,
//                          LayerMask::GetMask({"TrafficAI", "Vehicle"}))) { ... }

#include <limits>

#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace kerbside {

class Collider;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr LayerMask DefaultRaycastLayers() { return LayerMask{~(1u << 2)}; }

  // The nearest collider along the ray within maxDistance on a layer of the mask. Rays
  // hit triggers unless `triggers` (or queriesHitTriggers) says otherwise. A zero
  // direction or a distance of 0 or less hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask layerMask = DefaultRaycastLayers(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      LayerMask layerMask = DefaultRaycastLayers(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Stops (or restarts) contacts between two colliders; rays are not affected.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
  // The layer collision matrix: stops (or restarts) contacts between two layers.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Whether rays report triggers when they are not told (true at start).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // Brings the world up to date with moved transforms (queries do this by themselves).
  static void SyncTransforms();
};

}  // namespace kerbside
