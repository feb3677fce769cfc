/*
 * Computes where each virtual camera would put the main camera. UpdateState moves and turns the
 * camera's object for follow and look-at, advances the noise, and then ComputePose copies the
 * object's pose and adds the shake to the copy. OnEnable and OnDisable keep the registry that
 * Highest searches, and OnEnable also stamps the activation number that settles ties.
 */
#include "platform/cameras/VirtualCamera.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/cameras/CameraBrain.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {
namespace {

std::vector<VirtualCamera*>& Registry() {
  static std::vector<VirtualCamera*> cameras;
  return cameras;
}

uint64_t nextActivation = 1;

nlohmann::json NameOf(const Ref<Transform>& t) {
  return t ? nlohmann::json(t->gameObject().name()) : nlohmann::json();
}

}  // namespace

NoiseStage& VirtualCamera::AddNoise(std::shared_ptr<NoiseProfile> profile) {
  if (!noise_) noise_ = std::make_unique<NoiseStage>();
  noise_->profile = std::move(profile);
  return *noise_;
}

void VirtualCamera::UpdateState(float dt) {
  if (updatedFrame_ == Time::frameCount) return;
  updatedFrame_ = Time::frameCount;
  Transform& self = transform();

  Transform* target = follow.get();
  if (target) {
    const Vector3 now = target->position();
    // A camera under its own target already moves with it.
    if (tracked_ == target && !self.IsChildOf(*target)) self.SetPosition(self.position() + (now - trackedPosition_));
    // Kept for next frame's difference: a target going from x = 2 to 5 takes a camera at x = 10 to
    // 13. A newly set target only has its position recorded, so the camera doesn't jump.
    tracked_ = target;
    trackedPosition_ = now;
  } else {
    tracked_.reset();
  }

  if (Transform* aim = lookAt.get()) {
    const Vector3 direction = aim->position() - self.position();
    // With the target practically at the camera (within 0.00001 units) there is no direction to
    // face, so the old rotation stays.
    if (glm::dot(direction, direction) > 1e-10f) self.SetRotation(Quat::LookRotation(direction));
  }

  if (noise_) noise_->Advance(dt);
  ComputePose();
}

void VirtualCamera::ComputePose() {
  const Transform& self = transform();
  pose_.position = self.position();
  pose_.rotation = self.rotation();
  if (noise_) {
    // The offset must use the rotation before shake is added, so that it runs along the camera's
    // unshaken axes.
    pose_.position += pose_.rotation * noise_->PositionOffset();
    pose_.rotation = pose_.rotation * Quat::Euler(noise_->OrientationOffset());
  }
}

bool VirtualCamera::isLive() const {
  for (CameraBrain* brain : CameraBrain::Enabled()) {
    if (brain->activeVirtualCamera() == this) return true;
  }
  return false;
}

const std::vector<VirtualCamera*>& VirtualCamera::Active() { return Registry(); }

VirtualCamera* VirtualCamera::Highest() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : Registry()) {
    if (!best || c->priority > best->priority || (c->priority == best->priority && c->activation_ > best->activation_)) {
      best = c;
    }
  }
  return best;
}

void VirtualCamera::OnEnable() {
  activation_ = nextActivation++;
  Registry().push_back(this);
  // Movement of the target while the camera was disabled isn't caught up.
  tracked_.reset();
  ComputePose();  // a brain may choose it before its first update
}

void VirtualCamera::OnDisable() { std::erase(Registry(), this); }

// Erasing finds nothing to remove if OnDisable has already run.
VirtualCamera::~VirtualCamera() { std::erase(Registry(), this); }

nlohmann::json VirtualCamera::Inspect() const {
  auto j = Behaviour::Inspect();
  j["priority"] = priority;
  j["live"] = isLive();
  j["follow"] = NameOf(follow);
  j["lookAt"] = NameOf(lookAt);
  j["position"] = {pose_.position.x, pose_.position.y, pose_.position.z};
  const Vector3 e = Quat::ToEuler(pose_.rotation);
  j["eulerAngles"] = {e.x, e.y, e.z};
  j["noise"] = noise_ != nullptr;
  return j;
}

}  // namespace kerbside
