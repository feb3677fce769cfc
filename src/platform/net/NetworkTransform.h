#pragma once
// Keeps a networked object in the same place for every player: the owner's copy sends its
// position, rotation and velocity `sendRate` times a second (real time); the other copies
// show it through a TransformInterpolator. Needs a NetworkObject on the same object.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/net/client/TransformInterpolator.h"

namespace kerbside {

class NetworkTransform : public Behaviour {
 public:
  float sendRate = 20.0f;

  void Awake() override;
  void LateUpdate() override;
  // An update of this object from its owner.
  void OnRecord(const net::TransformRecord& record, double now);

  const TransformInterpolator& interpolator() const { return interpolator_; }
  uint64_t sent() const { return sent_; }
  nlohmann::json Inspect() const override;

 private:
  TransformInterpolator interpolator_;
  double lastSend_ = -1.0;
  Vector3 lastPosition_{0.0f};
  double lastPositionTime_ = -1.0;
  uint64_t sent_ = 0;
};

}  // namespace kerbside
