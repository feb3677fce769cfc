#pragma once
// Shrinks a camera's viewport while a banner is up, so the banner covers no part of the
// scene, and gives the camera its own viewport back afterwards.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/Rect.h"

namespace kerbside {

class Camera;

class BannerCameraAdjustment : public Behaviour {
 public:
  static void Bind(Bindings& b);

  void Start() override;
  nlohmann::json Inspect() const override;

  // Bound in the scene: the viewport to use while the banner is up, and back.
  void ReduceCameraHeight();
  void IncreseCameraHeight();

  // --- set in the scene ---
  Ref<Camera> thisCamera;
  Rect rect{0.0f, 0.0f, 1.0f, 0.9f};

  // --- run time ---
  Rect originalRect;
};

}  // namespace kerbside
