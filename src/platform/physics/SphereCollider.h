#pragma once
// A sphere-shaped collider; the largest axis of the object's scale scales the radius.

#include "platform/physics/Collider.h"

namespace kerbside {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float value);

  nlohmann::json Inspect() const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace kerbside
