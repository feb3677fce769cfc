#include "app/play/FrameClock.h"

#include <algorithm>

namespace kerbside {

float FrameClock::Tick(double now) {
  const double period = 1.0 / kCapRate;
  // The next frame may start a period after this one was due (or began, when late).
  nextDue_ = std::max(nextDue_, now) + period;
  if (last_ < 0.0) {
    last_ = now;
    return static_cast<float>(period);
  }
  const double elapsed = std::max(0.0, now - last_);
  last_ = now;
  if (vsync_) {
    // Half a second of frames far faster than any display means nothing waits for one.
    fastSum_ += elapsed;
    if (++fastFrames_ == 120) {
      if (fastSum_ / fastFrames_ < kFastestVsyncFrame) vsync_ = false;
      fastSum_ = 0.0;
      fastFrames_ = 0;
    }
  }
  return static_cast<float>(std::min<double>(elapsed, kLongestFrame));
}

double FrameClock::WaitBeforeNext(double now) const {
  if (vsync_ || last_ < 0.0) return 0.0;
  return std::max(0.0, nextDue_ - now);
}

}  // namespace kerbside
