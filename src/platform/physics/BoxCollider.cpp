/*
 * Checks and stores the box size, then calls ShapeChanged; MakeShape builds the Bullet box from
 * the stored size and the scale it is given.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletConvert.h"

namespace kerbside {

void BoxCollider::SetSize(const Vector3& value) {
  // NaN fails the comparisons, and adding the three edges lets one isfinite call catch an infinite
  // one.
  if (!(value.x >= 0.0f && value.y >= 0.0f && value.z >= 0.0f) || !std::isfinite(value.x + value.y + value.z)) {
    Debug::LogError("BoxCollider on '" + gameObject().name() + "': a size must be finite and not negative");
    return;
  }
  size_ = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
  // A size of 2 at scale 1 gives a half extent of 1. The floor turns a zero edge into 0.001, and
  // the margin below then shrinks to 0.00025.
  const Vector3 half = glm::max(size_ * scale * 0.5f, Vector3(1e-3f));
  auto shape = std::make_unique<btBoxShape>(ToBullet(half));
  // Bullet keeps its margin inside the box; thin boxes need a thinner one.
  shape->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
  return shape;
}

nlohmann::json BoxCollider::Inspect() const {
  nlohmann::json j = Collider::Inspect();
  j["size"] = {size_.x, size_.y, size_.z};
  return j;
}

}  // namespace kerbside
