/*
 * Builds a tween from the component's fields and forwards the control calls to it. Those calls
 * fetch the tween through one accessor that makes it when none is active, so they work before the
 * component has started and after a kill. Because the tween is kept on completion, replaying
 * normally reuses the same one, and later edits to the fields take effect only when a new tween is
 * made.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"

namespace kerbside {

Tween TweenAnimation::Create() {
  Transform& t = transform();
  Tween made;
  switch (kind) {
    case Kind::Move: made = Tweens::Move(t, endValue, duration); break;
    case Kind::LocalMove: made = Tweens::LocalMove(t, endValue, duration); break;
    case Kind::Rotate: made = Tweens::Rotate(t, endValue, duration); break;
    case Kind::LocalRotate: made = Tweens::LocalRotate(t, endValue, duration); break;
    case Kind::Scale: made = Tweens::Scale(t, endValue, duration); break;
    case Kind::PunchScale: made = Tweens::PunchScale(t, endValue, duration, vibrato, elasticity); break;
    case Kind::ShakeScale: made = Tweens::ShakeScale(t, duration, endValue, vibrato, randomness, fadeOut); break;
  }
  // Punch and shake keep the ease their factory gave them.
  if (kind != Kind::PunchScale && kind != Kind::ShakeScale) made.SetEase(ease);
  // With autoKill off a completed tween stays active, so tween() returns it instead of building
  // another from the object's current values.
  made.SetLoops(loops, loopType).SetDelay(delay).SetTimeMode(timeMode).SetAutoKill(false);
  if (useFrom) {
    if (kind == Kind::Rotate || kind == Kind::LocalRotate) {
      // Rotation tweens run on quaternions, so the Euler angles are converted to match the value
      // type From expects.
      made.From(Quat::Euler(fromValue));
    } else if (kind != Kind::PunchScale && kind != Kind::ShakeScale) {
      made.From(fromValue);
    }
  }
  return made;
}

Tween& TweenAnimation::tween() {
  if (!tween_.IsActive()) {
    // A tween made on request (not when first run) waits for the request to play it.
    const bool play = !created_ && autoPlay;
    tween_ = Create();
    if (!play) tween_.Pause();
    created_ = true;
  }
  return tween_;
}

void TweenAnimation::Start() {
  // A tween that an earlier request already made is kept as it is, paused or playing.
  if (!tween_.IsActive()) {
    created_ = false;
    tween();
  }
}

// Uses the member directly, since tween() would build a new tween just to kill it.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Play() { tween().Play(); }
void TweenAnimation::Pause() { tween().Pause(); }
void TweenAnimation::PlayForward() { tween().PlayForward(); }
void TweenAnimation::PlayBackwards() { tween().PlayBackwards(); }
void TweenAnimation::Rewind() { tween().Rewind(); }
void TweenAnimation::Restart() { tween().Restart(); }
void TweenAnimation::Complete() { tween().Complete(); }
void TweenAnimation::Kill() { tween_.Kill(); }

void TweenAnimation::Bind(Bindings& b) {
  b.Add("Play", &TweenAnimation::Play);
  b.Add("Pause", &TweenAnimation::Pause);
  b.Add("PlayForward", &TweenAnimation::PlayForward);
  b.Add("PlayBackwards", &TweenAnimation::PlayBackwards);
  b.Add("Rewind", &TweenAnimation::Rewind);
  b.Add("Restart", &TweenAnimation::Restart);
  b.Add("Complete", &TweenAnimation::Complete);
  b.Add("Kill", &TweenAnimation::Kill);
}

// Reads the member rather than calling tween(), so taking a dump never creates or starts a tween.
nlohmann::json TweenAnimation::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  j["kind"] = static_cast<int>(kind);
  j["duration"] = duration;
  j["ease"] = EaseName(ease);
  j["active"] = tween_.IsActive();
  j["playing"] = tween_.IsPlaying();
  j["elapsed"] = tween_.Elapsed();
  return j;
}

}  // namespace kerbside
