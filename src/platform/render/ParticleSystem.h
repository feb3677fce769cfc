#pragma once
// A particle effect (sparks, a filling jet, smoke). Headless it keeps its play state and
// time: a looping system plays until stopped, a non-looping one for `duration` seconds of
// game time. Play, Stop and Pause act on the particle systems below it too. Particles are
// not simulated. playOnAwake is off by default: a system plays when told to.

#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"

namespace kerbside {

class ParticleSystem : public Behaviour {
 public:
  struct Emission {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
  };

  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = false;
  float simulationSpeed = 1.0f;
  Emission emission;

  // Starts (or resumes after Pause); a playing system goes on as it is.
  void Play();
  // Stops and rewinds.
  void Stop();
  void Pause();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_; }
  // Seconds played since the start (of the current loop when looping).
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  template <class F>
  void ForSelfAndChildren(F&& act);

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
};

}  // namespace kerbside
