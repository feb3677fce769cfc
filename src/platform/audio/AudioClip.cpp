/*
 * Creates clips with a length that later time arithmetic can rely on, and fetches registered ones
 * by path, logging a miss.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace kerbside {

AudioClip::AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {
  // NaN fails isfinite, so it can't slip past the comparison with 0.
  if (!std::isfinite(length_) || length_ < 0.0f) {
    Debug::LogError(fmt::format("audio clip '{}': length must be 0 or more seconds, got {}", name_, length_));
    length_ = 0.0f;
  }
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  auto clip = Resources::LoadAsset<AudioClip>(path);
  if (!clip) Debug::LogError(fmt::format("no audio clip at '{}'", path));
  return clip;
}

}  // namespace kerbside
