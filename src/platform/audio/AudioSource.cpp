/*
 * Derives all playback state from clock readings: Play and PlayOneShot store a start time, and the
 * queries compare the time since then with the clip's length, so nothing has to run each frame.
 * The clip has one slot, made of playing_, paused_, startedAt_ and elapsedBeforePause_, while
 * one-shots sit in a list of their own. Stop clears both, and OnDisable goes through it; Pause and
 * UnPause touch only the clip.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace kerbside {

double AudioSource::Now() { return Time::unscaledTime; }

void AudioSource::SetVolume(float value) {
  if (std::isnan(value)) {
    Debug::LogError("AudioSource on '" + gameObject().name() + "': volume must be a number");
    return;
  }
  volume_ = Mathf::Clamp01(value);
}

void AudioSource::SetSpatialBlend(float value) {
  if (std::isnan(value)) {
    Debug::LogError("AudioSource on '" + gameObject().name() + "': spatial blend must be a number");
    return;
  }
  spatialBlend_ = Mathf::Clamp01(value);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Debug::LogWarning(std::string("AudioSource on '") + gameObject().name() + "' cannot " + what +
                    ": it is disabled or its object is inactive");
  return false;
}

void AudioSource::Play() {
  if (!clip) return;
  if (!CanPlay("play")) return;
  // Remembering which clip was started lets clipPlaying and time notice when the public field is
  // pointed elsewhere.
  playing_ = clip;
  paused_ = false;
  startedAt_ = Now();
  elapsedBeforePause_ = 0.0;
}

void AudioSource::Stop() {
  playing_.reset();
  paused_ = false;
  elapsedBeforePause_ = 0.0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // A clip that has run out, or is already paused, is left alone, so its stored elapsed time stays
  // as it was.
  if (!clipPlaying()) return;
  elapsedBeforePause_ = Elapsed();
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Started at 10 and paused at 13, the clip has 3 s stored; resumed at 20, it reads 3 + (22 - 20)
  // = 5 s at 22.
  startedAt_ = Now();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> sound, float volumeScale) {
  if (!sound) {
    Debug::LogWarning("AudioSource on '" + gameObject().name() + "': PlayOneShot was given no clip");
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  const double now = Now();
  // Ended one-shots are dropped only here and in Stop; the const queries skip them by the same
  // length test.
  std::erase_if(oneShots_, [now](const OneShot& s) { return now - s.startedAt >= s.clip->length(); });
  oneShots_.push_back({std::move(sound), now, volumeScale});
}

double AudioSource::Elapsed() const { return elapsedBeforePause_ + (paused_ ? 0.0 : Now() - startedAt_); }

bool AudioSource::clipPlaying() const {
  // A clip swapped under a playing source does not go on playing the old one.
  if (!playing_ || paused_ || playing_ != clip) return false;
  return loop || Elapsed() < playing_->length();
}

bool AudioSource::isPlaying() const { return clipPlaying() || oneShotCount() > 0; }

float AudioSource::time() const {
  if (!playing_ || playing_ != clip) return 0.0f;
  const double length = playing_->length();
  const double elapsed = Elapsed();
  if (length <= 0.0) return 0.0f;
  // At 10 s into a 4 s clip, a looping source gives 2 and a plain one gives 4. The zero-length
  // return above keeps fmod from dividing by 0.
  return static_cast<float>(loop ? std::fmod(elapsed, length) : std::min(elapsed, length));
}

int AudioSource::oneShotCount() const {
  const double now = Now();
  int count = 0;
  for (const OneShot& s : oneShots_) count += now - s.startedAt < s.clip->length() ? 1 : 0;
  return count;
}

float AudioSource::audibleVolume() const {
  if (mute || !clipPlaying()) return 0.0f;
  return volume_ * AudioListener::volume();
}

std::vector<AudioSource::SoundingOneShot> AudioSource::soundingOneShots() const {
  std::vector<SoundingOneShot> out;
  const double now = Now();
  // Volume and mute are read now, not when the one-shot began, so changing them affects sounds
  // already under way.
  const float listener = mute ? 0.0f : volume_ * AudioListener::volume();
  for (const OneShot& s : oneShots_) {
    const double elapsed = now - s.startedAt;
    if (elapsed < s.clip->length()) out.push_back({s.clip.get(), s.startedAt, elapsed, listener * s.volumeScale});
  }
  return out;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Bind(Bindings& b) {
  b.Add("Play", &AudioSource::Play);
  b.Add("Stop", &AudioSource::Stop);
  b.Add("Pause", &AudioSource::Pause);
  b.Add("UnPause", &AudioSource::UnPause);
}

nlohmann::json AudioSource::Inspect() const {
  auto j = Behaviour::Inspect();
  j["clip"] = clip ? clip->name() : "";
  j["playing"] = clipPlaying();
  j["time"] = time();
  j["oneShots"] = oneShotCount();
  j["volume"] = volume_;
  j["mute"] = mute;
  j["loop"] = loop;
  return j;
}

}  // namespace kerbside
