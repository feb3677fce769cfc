/*
 * Checks a camera's view settings and keeps a shared list of enabled cameras, which main()
 * searches by tag. Enabling appends to the list, so a camera that is disabled and enabled again
 * goes to the end and may no longer be the main one.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace kerbside {
namespace {

// Enabled cameras in the order they were enabled; main() looks only here.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

void Camera::SetFieldOfView(float degrees) {
  // std::clamp would let not-a-number through, so it is refused first.
  if (std::isnan(degrees)) {
    Debug::LogError("Camera on '" + gameObject().name() + "': field of view must be a number");
    return;
  }
  fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetRect(const Rect& r) {
  if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height)) {
    Debug::LogError("Camera on '" + gameObject().name() + "': viewport rect must be numbers");
    return;
  }
  Rect clamped;
  clamped.x = Mathf::Clamp01(r.x);
  clamped.y = Mathf::Clamp01(r.y);
  // The size limit uses the clamped corner, so that comes first: x = 0.75 with a width of 0.5
  // leaves 0.25.
  clamped.width = std::clamp(r.width, 0.0f, 1.0f - clamped.x);
  clamped.height = std::clamp(r.height, 0.0f, 1.0f - clamped.y);
  rect_ = clamped;
}

Camera* Camera::main() {
  for (Camera* camera : EnabledCameras()) {
    if (camera->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

// Leaves no dangling pointer in the list; erasing a camera that is already gone does nothing.
Camera::~Camera() { std::erase(EnabledCameras(), this); }

nlohmann::json Camera::Inspect() const {
  auto j = Behaviour::Inspect();
  j["fieldOfView"] = fieldOfView_;
  j["rect"] = {rect_.x, rect_.y, rect_.width, rect_.height};
  j["depth"] = depth;
  return j;
}

}  // namespace kerbside
