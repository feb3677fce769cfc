#pragma once
// A sequence: tweens, intervals and callbacks laid out on one timeline that plays, loops,
// rewinds and is killed as one tween. Build it before it first runs (the frame it is made):
//     Sequence s = Tweens::CreateSequence();
//     s.AppendInterval(2.0f).Append(Tweens::ShakeScale(marker, 2.0f, 1.0f, 10, 45.0f));

#include <functional>

#include "platform/tween/Tween.h"

namespace kerbside {

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}

  // Adds `tween` at the end of the timeline; its delay is a gap before it.
  Sequence& Append(Tween tween);
  // Adds `tween` at the start of the last appended tween, so the two run together.
  Sequence& Join(Tween tween);
  // Adds `tween` at `seconds` into the timeline.
  Sequence& Insert(float seconds, Tween tween);
  // Adds a pause of `seconds` at the end.
  Sequence& AppendInterval(float seconds);
  // Calls `fn` when the timeline reaches its current end.
  Sequence& AppendCallback(std::function<void()> fn);

 private:
  bool Editable(const char* what);
  void Place(double at, Tween& tween, const char* what);

  double lastStart_ = 0.0;
};

}  // namespace kerbside
