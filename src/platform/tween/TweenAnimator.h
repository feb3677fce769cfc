#pragma once
// What a tween animates: reads its start values when the tween first runs and writes the
// value for an eased progress (0 at the start, 1 at the end, beyond for overshooting eases).

namespace kerbside {

class TweenAnimator {
 public:
  virtual ~TweenAnimator() = default;
  // Reads the start values from the target (once, when the tween first runs).
  virtual void Capture() = 0;
  // Writes the value at `progress`.
  virtual void Apply(float progress) = 0;
};

}  // namespace kerbside
