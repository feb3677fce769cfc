/*
 * Mixes a list of tracks and an engine tone into one signal for both stereo channels. SetPlaying,
 * SetEngine and Play change the tracks and targets under the mutex; Mix, run by SDL's audio
 * thread, takes the same mutex and moves gains and places on sample by sample. Tracks are removed
 * only in Mix, once they have ended or faded out.
 */
#include "platform/render/window/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

// Seconds of drift between the game's idea of a clip's place and the mixer's before the
// mixer jumps there (a clip restarted, paused or swapped).
constexpr double kResync = 0.15;
// Gain change per sample: about 20 ms from silent to full.
constexpr float kGainStep = 1.0f / 900.0f;

void Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioOutput*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
  // Ends the callback, which holds a raw pointer to this object.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::Open() {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Log(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = ClipSynth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The 0 for allowed changes makes SDL convert to the device's format itself, so Mix can count on
  // stereo floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Debug::Log(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  // SDL opens a device paused; the callback starts from here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::SetPlaying(const std::vector<Playing>& playing) {
  std::lock_guard lock(mutex_);
  // Scene tracks count as dropped until the list names them again. One-shots from Play are not in
  // the list and stay wanted.
  for (Track& t : tracks_) t.wanted = t.transient;
  for (const Playing& p : playing) {
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.sound.key == p.key; });
    if (it == tracks_.end()) {
      tracks_.push_back({p, 0.0f, true, false});
      continue;
    }
    const double place = it->sound.time;
    const double drift = std::abs(place - p.time);
    // One clock may have wrapped before the other: with length 10, places 9.98 and 0.03 are 9.95
    // apart, which is within 0.15 of the length, so there is no jump.
    const bool wrapped = p.loop && p.length > 0.0 && std::abs(drift - p.length) < kResync;
    it->sound.volume = p.volume;
    it->sound.loop = p.loop;
    it->sound.length = p.length;
    it->sound.voice = p.voice;
    if (drift > kResync && !wrapped) it->sound.time = p.time;
    it->wanted = true;
  }
}

void AudioOutput::SetEngine(bool running, float rpm, float load, float volume) {
  std::lock_guard lock(mutex_);
  engineOn_ = running;
  engineTarget_ = ClipSynth::EngineFrequency(rpm);
  engineLoad_ = std::clamp(load, 0.0f, 1.0f);
  engineVolume_ = running ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioOutput::Play(Voice voice, float volume) {
  if (volume <= 0.0f) return;
  std::lock_guard lock(mutex_);
  // Starts at full gain, since a 20 ms fade-in would swallow much of a 0.06 s click.
  tracks_.push_back({{nextTransient_++, voice, 0.0, ClipSynth::LengthOf(voice), false, volume}, volume, true, true});
}

void AudioOutput::Mix(float* out, int frames) {
  std::lock_guard lock(mutex_);
  const double dt = 1.0 / ClipSynth::kSampleRate;
  for (int i = 0; i < frames; ++i) {
    float sum = 0.0f;
    for (Track& t : tracks_) {
      const float target = t.wanted ? t.sound.volume : 0.0f;
      t.gain += std::clamp(target - t.gain, -kGainStep, kGainStep);
      if (t.sound.length <= 0.0 || t.sound.time >= t.sound.length) continue;
      if (t.gain > 0.0f) sum += t.gain * ClipSynth::Sample(t.sound.voice, t.sound.time);
      t.sound.time += dt;
      if (t.sound.loop && t.sound.time >= t.sound.length) t.sound.time -= t.sound.length;
    }
    // Covers 0.05% of the gap per sample, a time constant of about 45 ms, so the pitch glides
    // between frames.
    engineFrequency_ += (engineTarget_ - engineFrequency_) * 0.0005f;
    engineGain_ += std::clamp(engineVolume_ - engineGain_, -kGainStep, kGainStep);
    if (engineGain_ > 0.0f) {
      // Adding up the phase, rather than multiplying time by frequency, keeps the wave unbroken
      // when the pitch changes.
      enginePhase_ += engineFrequency_ * dt;
      // 1e6 is an even number of cycles, so the half-frequency rumble in EngineSample doesn't jump
      // either.
      if (enginePhase_ > 1e6) enginePhase_ -= 1e6;
      sum += engineGain_ * ClipSynth::EngineSample(enginePhase_, engineLoad_);
    }
    // Soft limit rather than harsh clipping when much plays at once.
    const float s = std::tanh(sum);
    out[2 * i] = s;
    out[2 * i + 1] = s;
  }
  std::erase_if(tracks_, [](const Track& t) {
    const bool ended = !t.sound.loop && t.sound.time >= t.sound.length;
    return ended || (!t.wanted && t.gain <= 0.0f);
  });
}

}  // namespace kerbside
