/*
 * Builds a sequence's timeline by adding tweens and callbacks as items to the shared state, each
 * with its start time, while the state's duration tracks the current end. The adding calls first
 * check that the sequence is alive and has not started, then tweens go through one placing step
 * that takes over the child. From then on the child moves only when the sequence renders it.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"

namespace kerbside {

bool Sequence::Editable(const char* what) {
  if (!state_ || state_->killed) return false;
  if (state_->started) {
    Debug::LogError(std::string("Sequence.") + what + ": the sequence has already started; build it before it runs");
    return false;
  }
  return true;
}

// Takes over the child's delay and clock, then stretches the timeline if the child ends later. On
// a 3 second timeline, appending a 2 second tween with a 0.5 delay starts it at 3.5 and ends the
// timeline at 5.5; a following Join counts from 3.5.
void Sequence::Place(double at, Tween& tween, const char* what) {
  const auto& child = tween.state();
  if (!child || child->killed) {
    Debug::LogError(std::string("Sequence.") + what + ": the tween is no longer active");
    return;
  }
  if (child == state_ || child->nested) {
    Debug::LogError(std::string("Sequence.") + what + ": the tween is already in a sequence");
    return;
  }
  if (child->loops < 0) {
    // An endless tween would never let the sequence go on.
    Debug::LogWarning(std::string("Sequence.") + what + ": an endless tween plays one loop inside a sequence");
    child->loops = 1;
  }
  // Step skips nested tweens, so their own clock and delay countdown stop here.
  child->nested = true;
  child->playing = false;
  at += child->delay;
  child->delay = 0.0f;
  child->delayLeft = 0.0f;
  state_->items.push_back({child, at, {}});
  lastStart_ = at;
  state_->duration = std::max(state_->duration, at + child->FullDuration());
}

Sequence& Sequence::Append(Tween tween) {
  if (Editable("Append")) Place(state_->duration, tween, "Append");
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (Editable("Join")) Place(lastStart_, tween, "Join");
  return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
  if (!Editable("Insert")) return *this;
  // Written as a negation so that NaN is refused too.
  if (!(seconds >= 0.0f)) {
    Debug::LogError("Sequence.Insert: the time must be 0 or more seconds");
    return *this;
  }
  Place(seconds, tween, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!Editable("AppendInterval")) return *this;
  if (!(seconds >= 0.0f)) {
    Debug::LogError("Sequence.AppendInterval: the interval must be 0 or more seconds");
    return *this;
  }
  state_->duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (Editable("AppendCallback")) state_->items.push_back({nullptr, state_->duration, std::move(fn)});
  return *this;
}

}  // namespace kerbside
