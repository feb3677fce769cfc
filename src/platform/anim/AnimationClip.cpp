/*
 * Builds a clip so that playback can rely on a finite length of 0 or more.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"

namespace kerbside {

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrap)
    : wrapMode(wrap), name_(std::move(name)), length_(length) {
  // NaN compares false with everything, so the sign test alone would miss it.
  if (!std::isfinite(length_) || length_ < 0.0f) {
    Debug::LogError(fmt::format("animation clip '{}': length must be 0 or more seconds, got {}", name_, length_));
    length_ = 0.0f;
  }
}

}  // namespace kerbside
