/*
 * Keeps the play state and clock of a particle effect. Play, Stop and Pause run over a whole
 * branch of objects, while OnDisable and Update change this system alone. Update moves the clock
 * on and then either wraps it or ends the run.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

template <class F>
void ParticleSystem::ForSelfAndChildren(F&& act) {
  for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>()) act(*system);
}

void ParticleSystem::Play() {
  ForSelfAndChildren([](ParticleSystem& s) {
    if (!s.isActiveAndEnabled()) return;
    s.paused_ = false;
    // Only a stopped system starts from 0; one resumed after Pause keeps its time.
    if (!s.playing_) s.time_ = 0.0f;
    s.playing_ = true;
  });
}

void ParticleSystem::Stop() {
  ForSelfAndChildren([](ParticleSystem& s) {
    s.playing_ = false;
    s.paused_ = false;
    s.time_ = 0.0f;
  });
}

void ParticleSystem::Pause() {
  ForSelfAndChildren([](ParticleSystem& s) {
    // A stopped system can't be paused, so paused_ is only true while playing_ is.
    if (s.playing_) s.paused_ = true;
  });
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
}

void ParticleSystem::Update() {
  if (!playing_ || paused_) return;
  time_ += Time::deltaTime * simulationSpeed;
  if (time_ < duration) return;
  if (loop && duration > 0.0f) {
    // Keeps the overshoot: with a duration of 5, a time of 5.2 goes on from 0.2.
    time_ = std::fmod(time_, duration);
  } else {
    playing_ = false;
    time_ = 0.0f;
  }
}

void ParticleSystem::Bind(Bindings& b) {
  b.Add("Play", &ParticleSystem::Play);
  b.Add("Stop", &ParticleSystem::Stop);
  b.Add("Pause", &ParticleSystem::Pause);
}

nlohmann::json ParticleSystem::Inspect() const {
  auto j = Behaviour::Inspect();
  j["playing"] = isPlaying();
  j["paused"] = paused_;
  j["time"] = time_;
  j["emitting"] = isPlaying() && emission.enabled;
  return j;
}

}  // namespace kerbside
