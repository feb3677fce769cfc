#pragma once
// A box-shaped collider: `size` is the full edge length on each local axis.

#include "platform/physics/Collider.h"

namespace kerbside {

class BoxCollider : public Collider {
 public:
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& value);

  nlohmann::json Inspect() const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;

 private:
  Vector3 size_{1.0f};
};

}  // namespace kerbside
