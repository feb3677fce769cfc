#pragma once
// A capsule-shaped collider along one local axis (0 x, 1 y, 2 z); `height` is the full
// length including both caps.

#include "platform/physics/Collider.h"

namespace kerbside {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  int direction() const { return direction_; }
  void SetDirection(int axis);

  nlohmann::json Inspect() const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace kerbside
