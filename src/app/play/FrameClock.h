#pragma once
// Paces the window's frames: one engine frame per presented frame, with the real time the
// last one took (cut so a stall does not hand physics a huge step). When presenting does
// not wait for the display (no vsync, or a driver that ignores it), frames are held to
// 60 a second.

namespace kerbside {

class FrameClock {
 public:
  static constexpr double kCapRate = 60.0;
  // The longest frame time handed to the engine, in seconds.
  static constexpr float kLongestFrame = 0.25f;
  // Frames presented faster than this on average show that vsync is not really waiting.
  static constexpr double kFastestVsyncFrame = 1.0 / 250.0;

  explicit FrameClock(bool vsync) : vsync_(vsync) {}

  // Marks the start of a frame at `now` (seconds) and returns the frame time to step by.
  float Tick(double now);
  // Seconds to wait at `now` before the next frame may start; 0 when vsync paces frames.
  double WaitBeforeNext(double now) const;
  bool pacedByDisplay() const { return vsync_; }

 private:
  bool vsync_;
  double last_ = -1.0;
  double nextDue_ = 0.0;
  double fastSum_ = 0.0;
  int fastFrames_ = 0;
};

}  // namespace kerbside
