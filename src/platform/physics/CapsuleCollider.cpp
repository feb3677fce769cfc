/*
 * Turns a radius, a full height and an axis into a Bullet capsule. A setter checks its input
 * before storing it, so a rejected value leaves both the field and the live shape as they were,
 * and an accepted one goes through ShapeChanged. MakeShape applies the scale and hands the new
 * shape to its caller.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void CapsuleCollider::SetRadius(float value) {
  // The negated comparison also catches NaN, which fails every ordering test.
  if (!(value >= 0.0f) || !std::isfinite(value)) {
    Debug::LogError("CapsuleCollider on '" + gameObject().name() + "': the radius must be finite and not negative");
    return;
  }
  radius_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  if (!(value >= 0.0f) || !std::isfinite(value)) {
    Debug::LogError("CapsuleCollider on '" + gameObject().name() + "': the height must be finite and not negative");
    return;
  }
  height_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Debug::LogError("CapsuleCollider on '" + gameObject().name() + "': the direction must be 0 (x), 1 (y) or 2 (z), got " +
                    std::to_string(axis));
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& scale) const {
  const float along = scale[direction_];
  // A capsule's cross-section is round, so the larger of the two sideways scales is used for both.
  const float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
  // With radius 0.5, height 2 and a scale of 2 along the axis only, the radius stays 0.5 and the
  // straight part is 4 - 1 = 3. The floor keeps the radius above zero under a zero scale.
  const float radius = std::max(radius_ * across, 1e-3f);
  // Bullet's height is the straight part between the caps.
  const float straight = std::max(height_ * along - 2.0f * radius, 0.0f);
  switch (direction_) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default: return std::make_unique<btCapsuleShape>(radius, straight);
  }
}

nlohmann::json CapsuleCollider::Inspect() const {
  nlohmann::json j = Collider::Inspect();
  j["radius"] = radius_;
  j["height"] = height_;
  j["direction"] = direction_;
  return j;
}

}  // namespace kerbside
