#pragma once
// A virtual camera: a view the main camera can take. It has a priority (the camera brain
// shows the highest-priority active one), optional follow and look-at targets, a field of
// view and an optional noise stage for shake.
//
// Every frame (through the brain) it updates its state: with a follow target it moves by
// as much as the target moved since the last frame, keeping whatever offset it had (so
// placing it by hand sets a new offset); with a look-at target it turns to face it. Both
// move the camera's own object. Its pose is that, plus the noise, which is never written to
// the object. Among equal priorities the one activated last wins.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cameras/NoiseProfile.h"
#include "platform/cameras/NoiseStage.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class VirtualCamera : public Behaviour {
 public:
  struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  float fieldOfView = 60.0f;

  // The noise stage, or nullptr.
  NoiseStage* noise() { return noise_.get(); }
  const NoiseStage* noise() const { return noise_.get(); }
  // Adds the noise stage with `profile`, or gives the existing one that profile.
  NoiseStage& AddNoise(std::shared_ptr<NoiseProfile> profile);
  void RemoveNoise() { noise_.reset(); }

  // The pose the camera takes while this one is live, as of the last update.
  const Pose& pose() const { return pose_; }
  // Follow, look-at and noise for this frame; runs once per frame however often called.
  void UpdateState(float dt);
  // An enabled brain shows this camera.
  bool isLive() const;

  // Active virtual cameras, in the order they were activated.
  static const std::vector<VirtualCamera*>& Active();
  // The one a brain shows: the highest priority, the last activated among equals; nullptr
  // when no virtual camera is active.
  static VirtualCamera* Highest();

  void OnEnable() override;
  void OnDisable() override;
  ~VirtualCamera() override;
  nlohmann::json Inspect() const override;

 private:
  void ComputePose();

  std::unique_ptr<NoiseStage> noise_;
  Pose pose_;
  Ref<Transform> tracked_;  // the follow target seen last frame, and where it was
  Vector3 trackedPosition_{0.0f};
  int updatedFrame_ = -1;
  uint64_t activation_ = 0;
};

}  // namespace kerbside
