/*
 * Checks and stores a sphere's radius, signals each accepted value through ShapeChanged, and
 * builds the Bullet sphere.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void SphereCollider::SetRadius(float value) {
  if (!(value >= 0.0f) || !std::isfinite(value)) {
    Debug::LogError("SphereCollider on '" + gameObject().name() + "': the radius must be finite and not negative");
    return;
  }
  radius_ = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& scale) const {
  // A sphere cannot stretch, so one axis decides: a radius of 0.5 at scale (1, 3, 2) gives 1.5.
  // The lower bound keeps a zero radius from making an empty shape.
  const float s = std::max({scale.x, scale.y, scale.z});
  return std::make_unique<btSphereShape>(std::max(radius_ * s, 1e-3f));
}

nlohmann::json SphereCollider::Inspect() const {
  nlohmann::json j = Collider::Inspect();
  j["radius"] = radius_;
  return j;
}

}  // namespace kerbside
