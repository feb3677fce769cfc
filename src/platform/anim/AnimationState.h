#pragma once
// How one clip plays on a legacy Animation: its speed (1 normal, 0.25 a quarter, negative
// backwards), its time in seconds and whether it is playing.

#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Math.h"

namespace kerbside {

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<AnimationClip> clip) : clip_(std::move(clip)) {}

  float speed = 1.0f;
  float time = 0.0f;

  const std::string& name() const { return clip_->name(); }
  float length() const { return clip_->length(); }
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  // time / length, 0 for an empty clip.
  float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
  bool playing() const { return playing_; }
  // Where in the clip the pose is: `time`, folded back on the way back of a ping-pong clip.
  float poseTime() const;

 private:
  friend class Animation;
  std::shared_ptr<AnimationClip> clip_;
  bool playing_ = false;
};

inline float AnimationState::poseTime() const {
  if (clip_->wrapMode != AnimationClip::WrapMode::PingPong || length() <= 0.0f) return time;
  return Mathf::PingPong(time, length());
}

}  // namespace kerbside
