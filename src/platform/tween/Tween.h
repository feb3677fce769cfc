#pragma once
// A handle to a running tween (or sequence). Copies share the same tween; a handle to a
// killed or finished tween stays safe to use and does nothing. Setters chain:
//     Tweens::Scale(hand, hand.localScale(), 1.0f).From(Vector3(0.75f))
//         .SetLoops(-1, TweenLoop::Yoyo).SetEase(Ease::InOutQuad);

#include <functional>
#include <memory>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenState.h"

namespace kerbside {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  // --- settings (before the tween first runs, except where noted)
  Tween& SetEase(Ease ease);
  // `loops` loops of `type`; -1 loops forever.
  Tween& SetLoops(int loops, TweenLoop type = TweenLoop::Restart);
  Tween& SetDelay(float seconds);
  // Game time (the default) or real time, which runs on while the game is paused.
  Tween& SetTimeMode(TweenTime time);
  // With false the tween stays after completing, so it can be rewound and played again.
  Tween& SetAutoKill(bool autoKill);
  // The object the tween belongs to: kill-by-target finds it, and the tween stops quietly
  // once the object is destroyed. Transform tweens have their transform as target.
  Tween& SetTarget(Object& target);
  Tween& OnComplete(std::function<void()> fn);
  // Runs from `value` to the end value instead of from the current value, showing it at
  // once. For value, move, rotate and scale tweens of the same value type.
  Tween& From(float value);
  Tween& From(const Vector2& value);
  Tween& From(const Vector3& value);
  Tween& From(const Color& value);
  Tween& From(const Quaternion& value);

  // --- control
  void Play();
  void Pause();
  void PlayForward();
  void PlayBackwards();
  // Back to the start values, delay included, paused.
  void Rewind();
  // Rewind, then play.
  void Restart();
  // Jumps to the end and fires OnComplete (endless tweens: the end value of a forward loop).
  void Complete();
  // Stops the tween; with `complete` it jumps to its end first.
  void Kill(bool complete = false);
  // Jumps to `seconds` into the timeline (loops included).
  void Goto(float seconds, bool andPlay = false);

  // --- state
  bool IsActive() const { return state_ && !state_->killed; }
  bool IsPlaying() const { return IsActive() && state_->playing; }
  bool IsComplete() const { return state_ && state_->completed; }
  bool IsBackwards() const { return state_ && state_->backwards; }
  // Seconds into the timeline, loops included.
  float Elapsed() const { return state_ ? static_cast<float>(state_->position) : 0.0f; }
  // One loop, or all loops (infinite for endless tweens).
  float Duration(bool includeLoops = false) const;
  int Loops() const { return state_ ? state_->loops : 0; }
  Ease GetEase() const { return state_ ? state_->ease : kDefaultEase; }
  const std::shared_ptr<TweenState>& state() const { return state_; }
  bool operator==(const Tween& o) const { return state_ == o.state_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  // True when a setting may still change; logs why not otherwise.
  bool Configurable(const char* what) const;
  template <class T>
  Tween& FromValue(const T& value);

  std::shared_ptr<TweenState> state_;
};

}  // namespace kerbside
