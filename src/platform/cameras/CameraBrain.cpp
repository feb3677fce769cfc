/*
 * Turns the active virtual cameras into one pose for the main camera. ManualUpdate first updates
 * them all, then takes the highest-ranked one, starts a cut or a blend if it differs from live_,
 * and writes the resulting pose and field of view. LateUpdate and CameraSystem both lead here, and
 * the registry of enabled brains is how CameraSystem finds them.
 */
#include "platform/cameras/CameraBrain.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/cameras/CameraSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"

namespace kerbside {
namespace {

std::vector<CameraBrain*>& Registry() {
  static std::vector<CameraBrain*> brains;
  return brains;
}

}  // namespace

const std::vector<CameraBrain*>& CameraBrain::Enabled() { return Registry(); }

void CameraBrain::ManualUpdate() {
  if (updatedFrame_ == Time::frameCount) return;
  updatedFrame_ = Time::frameCount;
  const float dt = Time::deltaTime;

  for (VirtualCamera* c : std::vector<VirtualCamera*>(VirtualCamera::Active())) c->UpdateState(dt);
  VirtualCamera* best = VirtualCamera::Highest();
  if (!best) {
    // Forgetting the live camera makes the next one to appear cut in, whatever defaultBlend says.
    live_.reset();
    blendDuration_ = 0.0f;
    return;
  }

  Transform& self = transform();
  Camera* camera = GetComponent<Camera>();
  if (best != live_.get()) {
    // A blend starts from wherever the camera is now, even in the middle of another blend.
    blendDuration_ = live_ && defaultBlend > 0.0f ? defaultBlend : 0.0f;
    blendElapsed_ = 0.0f;
    blendFrom_ = {self.position(), self.rotation()};
    blendFromFov_ = camera ? camera->fieldOfView() : best->fieldOfView;
    live_ = best;
  }

  VirtualCamera::Pose pose = best->pose();
  float fov = best->fieldOfView;
  if (blendDuration_ > 0.0f) {
    blendElapsed_ += dt;
    const float t = std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
    // Smoothstep starts and ends with zero speed: t = 0.25 gives 0.0625 × 2.5 = 0.156. The target
    // pose is fresh each frame, so the blend follows a moving camera.
    const float eased = t * t * (3.0f - 2.0f * t);
    pose.position = Vec3::Lerp(blendFrom_.position, pose.position, eased);
    pose.rotation = Quat::Slerp(blendFrom_.rotation, pose.rotation, eased);
    fov = Mathf::Lerp(blendFromFov_, fov, eased);
    if (t >= 1.0f) blendDuration_ = 0.0f;
  }
  self.SetPositionAndRotation(pose.position, pose.rotation);
  if (camera) camera->SetFieldOfView(fov);
}

void CameraBrain::LateUpdate() {
  // The system runs the brain later in the frame; updating now would use up the frame's single
  // update.
  if (Engine::Current().FindSystem<CameraSystem>()) return;
  ManualUpdate();
}

void CameraBrain::OnEnable() { Registry().push_back(this); }

void CameraBrain::OnDisable() { std::erase(Registry(), this); }

CameraBrain::~CameraBrain() { std::erase(Registry(), this); }

nlohmann::json CameraBrain::Inspect() const {
  auto j = Behaviour::Inspect();
  VirtualCamera* live = live_.get();
  j["live"] = live ? nlohmann::json(live->gameObject().name()) : nlohmann::json();
  j["livePriority"] = live ? nlohmann::json(live->priority) : nlohmann::json();
  j["blending"] = isBlending();
  return j;
}

}  // namespace kerbside
