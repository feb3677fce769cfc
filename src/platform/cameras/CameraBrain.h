#pragma once
// Sits on the main camera and shows the highest-priority active virtual camera: each frame
// it updates the virtual cameras, picks the live one and moves its own object to that
// camera's pose (and its Camera's field of view to the virtual camera's). A switch cuts at
// once, or blends over `defaultBlend` seconds. With no virtual camera active the camera
// stays where it is.
//
// It runs in LateUpdate, after everything has moved. A host that adds a CameraSystem after
// the tween system gets the update there instead, so cameras see this frame's tweens.

#include <vector>

#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class CameraBrain : public Behaviour {
 public:
  // Seconds a switch between virtual cameras takes; 0 cuts.
  float defaultBlend = 0.0f;

  // The virtual camera shown now, or nullptr.
  VirtualCamera* activeVirtualCamera() const { return live_.get(); }
  bool isBlending() const { return blendDuration_ > 0.0f; }

  // The frame's camera work; runs once per frame however often called.
  void ManualUpdate();

  // Brains that are enabled, in the order they were enabled.
  static const std::vector<CameraBrain*>& Enabled();

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~CameraBrain() override;
  nlohmann::json Inspect() const override;

 private:
  Ref<VirtualCamera> live_;
  VirtualCamera::Pose blendFrom_;
  float blendFromFov_ = 60.0f;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  int updatedFrame_ = -1;
};

}  // namespace kerbside
