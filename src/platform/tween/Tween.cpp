/*
 * Implements the handle through which callers set up and steer a tween, by checking each request
 * and then changing the shared state. A dead or empty handle is ignored silently, while changing a
 * tween that sits inside a sequence logs an error, since the sequence drives it. Play, pause and
 * direction only set flags that the next step reads; rewinding, completing and jumping show their
 * values at once.
 */
#include "platform/tween/Tween.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/tween/ValueAnimator.h"

namespace kerbside {

bool Tween::Configurable(const char* what) const {
  if (!state_ || state_->killed) return false;  // a dead handle quietly does nothing
  if (state_->nested) {
    Debug::LogError(std::string("Tween.") + what + ": the tween is inside a sequence; set it up before appending");
    return false;
  }
  return true;
}

Tween& Tween::SetEase(Ease ease) {
  if (Configurable("SetEase")) state_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, TweenLoop type) {
  if (!Configurable("SetLoops")) return *this;
  if (loops == 0 || loops < -1) {
    Debug::LogError("Tween.SetLoops: loops must be -1 (endless) or at least 1, got " + std::to_string(loops));
    return *this;
  }
  state_->loops = loops;
  state_->loopType = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!Configurable("SetDelay")) return *this;
  if (!(seconds >= 0.0f)) {
    Debug::LogError("Tween.SetDelay: the delay must be 0 or more seconds");
    return *this;
  }
  state_->delay = seconds;
  // Before the first run the countdown takes the new delay at once. After it, the delay only
  // counts again from the next Rewind or Restart.
  if (!state_->started) state_->delayLeft = seconds;
  return *this;
}

Tween& Tween::SetTimeMode(TweenTime time) {
  if (Configurable("SetTimeMode")) state_->time = time;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (Configurable("SetAutoKill")) state_->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetTarget(Object& target) {
  if (!Configurable("SetTarget")) return *this;
  state_->target = Ref<Object>(target);
  state_->guarded = true;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  // Skips the Configurable check, so a nested tween accepts a callback without an error.
  if (state_ && !state_->killed) state_->onComplete = std::move(fn);
  return *this;
}

template <class T>
Tween& Tween::FromValue(const T& value) {
  if (!Configurable("From")) return *this;
  // The cast gives null for a missing animator as well as for one of another value type, so both
  // end in the same error.
  auto* animator = dynamic_cast<ValueAnimator<T>*>(state_->animator.get());
  if (!animator) {
    Debug::LogError("Tween.From: the value does not fit this tween (wrong type, or a shake, punch or sequence)");
    return *this;
  }
  if (state_->started) {
    Debug::LogError("Tween.From: the tween has already started");
    return *this;
  }
  // From shows its value on the target at once, so a destroyed target must be ruled out first.
  if (state_->TargetGone()) return *this;
  animator->From(value);
  return *this;
}

Tween& Tween::From(float value) { return FromValue(value); }
Tween& Tween::From(const Vector2& value) { return FromValue(value); }
Tween& Tween::From(const Vector3& value) { return FromValue(value); }
Tween& Tween::From(const Color& value) { return FromValue(value); }
Tween& Tween::From(const Quaternion& value) { return FromValue(value); }

void Tween::Play() {
  if (!Configurable("Play")) return;
  // Refuses when nothing is left to play: backwards at the start, or forwards once completed. A
  // completed tween needs Restart, Rewind or PlayBackwards first.
  if (state_->backwards ? state_->position <= 0.0 : state_->completed) return;
  state_->playing = true;
}

void Tween::Pause() {
  if (Configurable("Pause")) state_->playing = false;
}

void Tween::PlayForward() {
  if (!Configurable("PlayForward")) return;
  state_->backwards = false;
  if (!state_->completed) state_->playing = true;
}

void Tween::PlayBackwards() {
  if (!Configurable("PlayBackwards")) return;
  state_->backwards = true;
  state_->completed = false;
  // At position 0 there is nothing to run back through, so the tween stays paused but keeps its
  // backward direction.
  state_->playing = state_->position > 0.0;
}

void Tween::Rewind() {
  if (Configurable("Rewind")) state_->Rewind();
}

void Tween::Restart() {
  if (!Configurable("Restart")) return;
  state_->Rewind();
  // Rewind leaves the tween paused, and kills it when its target is gone.
  state_->playing = !state_->killed;
}

void Tween::Complete() {
  if (Configurable("Complete")) state_->Complete();
}

void Tween::Kill(bool complete) {
  if (Configurable("Kill")) state_->Kill(complete);
}

void Tween::Goto(float seconds, bool andPlay) {
  if (!Configurable("Goto")) return;
  // Jumping skips whatever is left of the delay.
  state_->delayLeft = 0.0f;
  state_->atStart = seconds <= 0.0f;
  state_->Goto(seconds);
  // Marks completion without firing onComplete or applying autoKill. With a duration of 2 and 3
  // loops, Goto(6) completes the tween, and it stays paused even with andPlay.
  state_->completed = state_->loops >= 0 && state_->position >= state_->FullDuration();
  state_->playing = andPlay && !state_->completed && !state_->killed;
}

float Tween::Duration(bool includeLoops) const {
  if (!state_) return 0.0f;
  return static_cast<float>(includeLoops ? state_->FullDuration() : state_->duration);
}

}  // namespace kerbside
