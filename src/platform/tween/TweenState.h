#pragma once
// The shared state of one tween or sequence: settings, the place on its timeline and what
// it animates. Tween handles and the TweenSystem hold it together; a killed state stays
// valid for the handles that still point at it, it just does nothing any more.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenAnimator.h"

namespace kerbside {

// How a tween with several loops starts each loop: from its start again, or back and forth.
enum class TweenLoop { Restart, Yoyo };
// Which clock a tween follows: game time (stands still while the time scale is 0) or real time.
enum class TweenTime { Game, Real };

class TweenState {
 public:
  struct Item {
    std::shared_ptr<TweenState> tween;  // null for a callback
    double at = 0.0;                    // start on the sequence's timeline
    std::function<void()> callback;
    bool fired = false;  // a callback fires once each time the timeline passes it forward
  };

  // --- settings
  double duration = 0.0;  // one loop, seconds
  int loops = 1;          // -1: endless
  TweenLoop loopType = TweenLoop::Restart;
  Ease ease = kDefaultEase;
  float delay = 0.0f;
  TweenTime time = TweenTime::Game;
  bool autoKill = true;  // killed once complete; otherwise kept for rewinds
  Ref<Object> target;
  bool guarded = false;  // has a target: stops quietly once the target is gone
  std::unique_ptr<TweenAnimator> animator;
  bool isSequence = false;
  std::vector<Item> items;
  std::function<void()> onComplete;

  // --- run state
  bool killed = false;
  bool playing = true;
  bool backwards = false;
  bool started = false;    // start values captured
  bool completed = false;
  bool nested = false;     // inside a sequence, which drives it
  double position = 0.0;   // time into the timeline, loops included, delay excluded
  float delayLeft = 0.0f;
  bool atStart = true;     // for zero-length tweens: shows the start until it runs

  // Duration with loops; infinite for endless loops.
  double FullDuration() const;
  bool TargetGone() const { return guarded && !target; }
  // This tween's target is gone, or for a sequence, the targets of all its parts.
  bool TargetsGone() const;

  // One frame of `dt` seconds of this tween's clock (top-level tweens only).
  void Step(float dt);
  // Jumps to `to` (clamped to the timeline) and shows the values there.
  void Goto(double to);
  // Jumps to the end (the end value of the first loop for endless tweens) and completes.
  void Complete();
  // Back to the start, delay included, paused.
  void Rewind();
  void Kill(bool complete);

 private:
  void Startup();
  void LoopPoint(double pos, long& loopIndex, double& local) const;
  void ApplyProgress(double local);
  void RenderSequence(double from, double to);
  void RewindChildren();
};

}  // namespace kerbside
