/*
 * Keeps one AnimationState per clip name and moves the playing ones through their clips. Play
 * marks one state as playing and clears the others; Update then advances its time and, past an
 * end, applies the clip's wrap mode. Enabling can start the default clip, and disabling stops and
 * rewinds everything.
 */
#include "platform/anim/Animation.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace kerbside {

void Animation::AddClip(std::shared_ptr<AnimationClip> added) {
  if (!added) {
    Debug::LogError("Animation on '" + gameObject().name() + "': AddClip was given no clip");
    return;
  }
  for (AnimationState& s : states_) {
    if (s.name() == added->name()) {
      // The fresh state has speed 1, time 0 and is not playing, so replacing a clip that plays
      // also stops it.
      s = AnimationState(std::move(added));
      return;
    }
  }
  // Growing the vector can move the states, so pointers obtained from State must not be kept
  // across AddClip.
  states_.emplace_back(std::move(added));
}

void Animation::SetDefaultClip(std::shared_ptr<AnimationClip> added) {
  clip = added;
  AddClip(std::move(added));
}

AnimationState* Animation::State(std::string_view name) {
  for (AnimationState& s : states_) {
    if (s.name() == name) return &s;
  }
  return nullptr;
}

const AnimationState* Animation::State(std::string_view name) const {
  return const_cast<Animation*>(this)->State(name);
}

bool Animation::Play() {
  if (!clip) return false;
  // The lookup is by name: a state already added under the default clip's name is played as it is.
  if (!State(clip->name())) AddClip(clip);
  return Play(clip->name());
}

bool Animation::Play(const std::string& name) {
  AnimationState* target = State(name);
  if (!target) {
    Debug::LogWarning("Animation on '" + gameObject().name() + "': no clip '" + name + "' to play");
    return false;
  }
  for (AnimationState& s : states_) {
    if (&s != target && s.playing_) {
      s.playing_ = false;
      s.time = 0.0f;
    }
  }
  // Backwards play starts at the end: a 2 second clip at speed -1 begins at 2. A ClampForever clip
  // resting at its end still counts as playing, so it needs Stop before Play restarts it.
  if (!target->playing_) target->time = target->speed < 0.0f ? target->length() : 0.0f;
  target->playing_ = true;
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.playing_ = false;
    s.time = 0.0f;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = State(name)) {
    s->playing_ = false;
    s->time = 0.0f;
  }
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : states_) {
    if (s.playing_) return true;
  }
  return false;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = State(name);
  return s && s->playing_;
}

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

// Rewinding here makes an automatic start on the next enable begin afresh.
void Animation::OnDisable() { Stop(); }

void Animation::Update() {
  for (AnimationState& s : states_) {
    if (!s.playing_) continue;
    const float length = s.length();
    s.time += Time::deltaTime * s.speed;
    // The sign of the speed decides which end counts. At speed 0 the time stands still.
    const bool past = s.speed >= 0.0f ? s.time >= length : s.time <= 0.0f;
    if (!past) continue;
    switch (s.clip()->wrapMode) {
      case AnimationClip::WrapMode::Once:
        s.playing_ = false;
        s.time = 0.0f;
        break;
      case AnimationClip::WrapMode::Loop:
        // Keeps the overshoot: in a 2 second clip 2.25 becomes 0.25, and backwards -0.25 becomes
        // 1.75. An empty clip stays at 0, still playing.
        s.time = length > 0.0f ? Mathf::Repeat(s.time, length) : 0.0f;
        break;
      case AnimationClip::WrapMode::PingPong:
        // One round trip is twice the length; poseTime folds the way back.
        s.time = length > 0.0f ? Mathf::Repeat(s.time, 2.0f * length) : 0.0f;
        break;
      case AnimationClip::WrapMode::ClampForever:
        s.time = s.speed >= 0.0f ? length : 0.0f;
        break;
    }
  }
}

void Animation::Bind(Bindings& b) {
  // The casts pick one overload each: Play by name, and the Stop that halts every clip.
  b.Add("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
  b.Add("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

nlohmann::json Animation::Inspect() const {
  auto j = Behaviour::Inspect();
  auto& playing = j["playing"] = nlohmann::json::array();
  for (const AnimationState& s : states_) {
    if (s.playing_) playing.push_back({{"clip", s.name()}, {"time", s.time}, {"speed", s.speed}});
  }
  return j;
}

}  // namespace kerbside
