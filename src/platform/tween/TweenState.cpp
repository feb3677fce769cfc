/*
 * Runs a tween's clock and turns its position into values on the target. Each step uses up the
 * delay, then moves the position; the jump finds the loop and the time within it, eases that and
 * hands it to the animator. A sequence has its span eased instead and passed on to its items,
 * which are jumped in turn. Start values are captured once, before the first value is shown.
 * Callbacks can kill the tween in the middle of a call, so killed is checked again after them.
 */
#include "platform/tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kerbside {

double TweenState::FullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return duration * std::max(loops, 1);
}

void TweenState::Startup() {
  started = true;
  if (animator) animator->Capture();
}

// Splits a timeline position into a loop index and the time within that loop, mirrored in odd Yoyo
// loops. With a duration of 2, position 2.5 is loop 1 at 0.5, which Yoyo turns into 1.5.
void TweenState::LoopPoint(double pos, long& loopIndex, double& local) const {
  if (duration <= 0.0) {
    loopIndex = 0;
    local = atStart ? 0.0 : duration;
    return;
  }
  // The very end belongs to the last loop. Otherwise position 6 of three 2 second loops would
  // count as loop 3 at time 0 and show the start value again.
  if (loops >= 0 && pos >= FullDuration()) {
    loopIndex = std::max(loops, 1) - 1;
    local = duration;
  } else {
    loopIndex = static_cast<long>(std::floor(pos / duration));
    local = pos - static_cast<double>(loopIndex) * duration;
  }
  if (loopType == TweenLoop::Yoyo && (loopIndex % 2) != 0) local = duration - local;
}

void TweenState::ApplyProgress(double local) {
  const float t = duration > 0.0 ? static_cast<float>(local / duration) : (atStart ? 0.0f : 1.0f);
  if (animator) animator->Apply(EaseValue(ease, t));
}

void TweenState::Goto(double to) {
  if (killed) return;
  if (TargetGone()) {
    killed = true;  // the target was destroyed: stop without a word
    return;
  }
  if (!started) Startup();
  // Endless tweens are not clamped; their position is wrapped below.
  if (loops >= 0) to = std::clamp(to, 0.0, FullDuration());
  const double from = position;

  if (!isSequence) {
    position = to;
    long loopIndex;
    double local;
    LoopPoint(to, loopIndex, local);
    ApplyProgress(local);
  } else {
    long fromLoop, toLoop;
    double fromLocal, toLocal;
    LoopPoint(from, fromLoop, fromLocal);
    LoopPoint(to, toLoop, toLocal);
    if (fromLoop == toLoop || duration <= 0.0) {
      RenderSequence(fromLocal, toLocal);
    } else if (toLoop > fromLoop) {
      // Finish the loop we were in, then run the new one from its start.
      const bool fromMirrored = loopType == TweenLoop::Yoyo && (fromLoop % 2) != 0;
      RenderSequence(fromLocal, fromMirrored ? 0.0 : duration);
      const bool toMirrored = loopType == TweenLoop::Yoyo && (toLoop % 2) != 0;
      double loopStart = toMirrored ? duration : 0.0;
      // Puts the children back and arms the callbacks again for the new loop. Yoyo needs no
      // rewind, as its next loop begins where the last one ended.
      if (loopType == TweenLoop::Restart) RewindChildren();
      RenderSequence(loopStart, toLocal);
    } else {
      RenderSequence(fromLocal, toLocal);
    }
    if (killed) return;
    position = to;
  }

  if (loops < 0 && duration > 0.0) {
    // Endless tweens keep their clock within one period so precision holds.
    const double period = loopType == TweenLoop::Yoyo ? 2.0 * duration : duration;
    // Wraps negative positions too: with a duration of 2 in Yoyo the period is 4, so 5 becomes 1
    // and -0.5 becomes 3.5. A Yoyo period spans two loops, which keeps odd loops odd.
    if (position >= period || position < 0.0) position -= std::floor(position / period) * period;
  }
}

// Moves the items from one time to another within a single loop. The sequence's ease bends both
// times first, so the direction is judged on the eased times.
void TweenState::RenderSequence(double from, double to) {
  const double seqFrom = duration > 0.0 ? duration * EaseValue(ease, static_cast<float>(from / duration)) : from;
  const double seqTo = duration > 0.0 ? duration * EaseValue(ease, static_cast<float>(to / duration)) : to;
  auto touch = [&](Item& item) {
    if (item.callback) {
      // Callbacks fire when the timeline passes their point going forward; going back
      // before them arms them again.
      if (seqTo >= seqFrom) {
        if (!item.fired && item.at <= seqTo) {
          // Set before the call, so a callback that moves the sequence does not fire itself again.
          item.fired = true;
          auto cb = item.callback;
          cb();
        }
      } else if (seqTo < item.at) {
        item.fired = false;
      }
      return;
    }
    TweenState& child = *item.tween;
    const double start = item.at;
    const double end = start + child.FullDuration();
    const double lo = std::min(seqFrom, seqTo), hi = std::max(seqFrom, seqTo);
    // Only items that the move touches are updated, edges included. The clamp below still brings a
    // child that was jumped over to its end: a 2 second child at 1, on a move from 0 to 5, goes to
    // 2.
    if (hi < start || lo > end) return;
    if (child.TargetGone()) return;
    child.atStart = seqTo <= start;
    child.Goto(std::clamp(seqTo - start, 0.0, child.FullDuration()));
  };
  // Forward, earlier items first so later ones win; backward, the reverse.
  if (seqTo >= seqFrom) {
    for (size_t i = 0; i < items.size() && !killed; ++i) touch(items[i]);
  } else {
    for (size_t i = items.size(); i-- > 0 && !killed;) touch(items[i]);
  }
}

void TweenState::RewindChildren() {
  // Last to first, so where children share a property the start value of the earliest one is
  // written last and stays.
  for (size_t i = items.size(); i-- > 0;) {
    Item& item = items[i];
    item.fired = false;
    // A child that never ran has no captured start values and has changed nothing, so it is left
    // alone.
    if (!item.tween || !item.tween->started || item.tween->TargetGone()) continue;
    item.tween->atStart = true;
    item.tween->Goto(0.0);
    if (item.tween->isSequence) item.tween->RewindChildren();
  }
}

bool TweenState::TargetsGone() const {
  if (TargetGone()) return true;
  if (!isSequence) return false;
  // A sequence without a target of its own goes once every part's target has gone.
  bool any = false;
  for (const Item& item : items) {
    if (!item.tween) continue;
    if (!item.tween->TargetsGone()) return false;
    any = true;
  }
  // Stays false for a sequence holding only callbacks or intervals, which has no targets to lose.
  return any;
}

void TweenState::Step(float dt) {
  if (killed || !playing || nested) return;
  if (TargetsGone()) {
    killed = true;
    return;
  }
  if (!backwards && delayLeft > 0.0f) {
    delayLeft -= dt;
    if (delayLeft > 0.0f) return;
    // The time left over after the delay goes into the tween: with 0.1 of delay left and a dt of
    // 0.25, it advances by 0.15.
    dt = -delayLeft;
    delayLeft = 0.0f;
  }
  atStart = false;
  Goto(position + (backwards ? -static_cast<double>(dt) : static_cast<double>(dt)));
  if (killed) return;
  if (!backwards && loops >= 0 && position >= FullDuration()) {
    // The flags are set before the callback, so it sees a finished tween and can restart one that
    // has autoKill off.
    completed = true;
    playing = false;
    if (onComplete) {
      // The copy keeps the running function alive if it sets a new onComplete.
      auto cb = onComplete;
      cb();
    }
    if (autoKill) killed = true;
  } else if (backwards && position <= 0.0) {
    playing = false;
  }
}

void TweenState::Complete() {
  if (killed || completed) return;
  if (TargetGone()) {
    killed = true;
    return;
  }
  // The endless branch below shows values without going through Goto, so the start values must be
  // captured here.
  if (!started) Startup();
  atStart = false;
  delayLeft = 0.0f;
  if (loops < 0) {
    // Endless: show the end of a forward loop, the value the tween was heading for.
    if (isSequence) {
      long loopIndex;
      double local;
      LoopPoint(position, loopIndex, local);
      RenderSequence(local, duration);
    } else {
      ApplyProgress(duration);
    }
  } else {
    Goto(FullDuration());
  }
  if (killed) return;
  completed = true;
  playing = false;
  if (onComplete) {
    auto cb = onComplete;
    cb();
  }
  if (autoKill) killed = true;
}

void TweenState::Rewind() {
  if (killed) return;
  if (!started) Startup();
  if (TargetGone()) {
    killed = true;
    return;
  }
  atStart = true;
  if (isSequence) {
    // Goto(0) from position 0 would count as a forward move and fire callbacks placed at 0, so the
    // children are rewound directly.
    RewindChildren();
    position = 0.0;
  } else {
    Goto(0.0);
  }
  delayLeft = delay;
  completed = false;
  playing = false;
  backwards = false;
}

void TweenState::Kill(bool complete) {
  if (killed) return;
  // Does nothing on a tween that has already completed, so onComplete does not fire a second time.
  if (complete) Complete();
  killed = true;
  playing = false;
}

}  // namespace kerbside
