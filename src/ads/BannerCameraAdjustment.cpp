/*
 * Swaps a camera's viewport between the scene-set `rect` and the one the camera had at start.
 * Start must run before IncreseCameraHeight, which hands back whatever `originalRect` holds; with
 * no camera set, both switches do nothing.
 */
#include "ads/BannerCameraAdjustment.h"

#include "platform/render/Camera.h"

namespace kerbside {

void BannerCameraAdjustment::Bind(Bindings& b) {
  b.Add("ReduceCameraHeight", &BannerCameraAdjustment::ReduceCameraHeight);
  b.Add("IncreseCameraHeight", &BannerCameraAdjustment::IncreseCameraHeight);
}

void BannerCameraAdjustment::Start() {
  if (Camera* camera = thisCamera.get()) originalRect = camera->rect();
}

void BannerCameraAdjustment::ReduceCameraHeight() {
  if (Camera* camera = thisCamera.get()) camera->SetRect(rect);
}

void BannerCameraAdjustment::IncreseCameraHeight() {
  if (Camera* camera = thisCamera.get()) camera->SetRect(originalRect);
}

nlohmann::json BannerCameraAdjustment::Inspect() const {
  auto j = Behaviour::Inspect();
  // With no camera, the default Rect is reported.
  const Rect r = thisCamera ? thisCamera->rect() : Rect{};
  j["viewport"] = {r.x, r.y, r.width, r.height};
  return j;
}

}  // namespace kerbside
