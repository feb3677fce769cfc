#pragma once
// A tween set up in a scene as a component: what to animate on its own object and how.
// It makes its tween the first time it is needed (when it first runs, or when a scene
// hook asks to rewind or play it) and keeps it after completion, so hooks can replay it.

#include <nlohmann/json.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace kerbside {

class TweenAnimation : public Behaviour {
 public:
  enum class Kind { Move, LocalMove, Rotate, LocalRotate, Scale, PunchScale, ShakeScale };

  Kind kind = Kind::Scale;
  // The end position, Euler angles or scale; the punch for PunchScale; the strength for ShakeScale.
  Vector3 endValue{1.0f};
  // Start from `fromValue` instead of the current value (not for punch and shake).
  bool useFrom = false;
  Vector3 fromValue{0.0f};
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1 endless
  TweenLoop loopType = TweenLoop::Restart;
  TweenTime timeMode = TweenTime::Game;
  bool autoPlay = true;
  int vibrato = 10;
  float elasticity = 1.0f;
  float randomness = 90.0f;
  bool fadeOut = true;

  void Start() override;
  void OnDestroy() override;

  void Play();
  void Pause();
  void PlayForward();
  void PlayBackwards();
  void Rewind();
  void Restart();
  void Complete();
  // Kills the tween; the next request makes a fresh one.
  void Kill();

  // The tween, made now if it does not exist yet.
  Tween& tween();
  bool hasTween() const { return tween_.IsActive(); }

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  Tween Create();
  Tween tween_;
  bool created_ = false;
};

}  // namespace kerbside
