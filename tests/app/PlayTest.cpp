// `kerbside play` apart from the window itself: frame pacing and the window-size option.

#include <gtest/gtest.h>

#include "app/play/FrameClock.h"
#include "app/play/PlayCommand.h"

namespace kerbside {
namespace {

TEST(FrameClockTest, WithoutVsyncFramesAreHeldToSixtyASecond) {
  FrameClock clock(false);
  const double period = 1.0 / FrameClock::kCapRate;
  EXPECT_FLOAT_EQ(clock.Tick(10.0), static_cast<float>(period));  // the first frame
  EXPECT_NEAR(clock.WaitBeforeNext(10.004), period - 0.004, 1e-9);
  EXPECT_NEAR(clock.Tick(10.0 + period), period, 1e-6);
  // A late frame is not made up for with a burst: the next one is a period after it.
  clock.Tick(10.2);
  EXPECT_NEAR(clock.WaitBeforeNext(10.2), period, 1e-9);
  // A stall hands the engine a bounded step.
  EXPECT_FLOAT_EQ(clock.Tick(15.0), FrameClock::kLongestFrame);
}

TEST(FrameClockTest, VsyncThatDoesNotWaitFallsBackToTheCap) {
  FrameClock clock(true);
  double now = 0.0;
  clock.Tick(now);
  for (int i = 0; i < 119; ++i) {
    EXPECT_EQ(clock.WaitBeforeNext(now), 0.0);
    now += 0.001;  // a thousand frames a second: nothing waits for the display
    clock.Tick(now);
  }
  clock.Tick(now += 0.001);
  EXPECT_FALSE(clock.pacedByDisplay());
  EXPECT_GT(clock.WaitBeforeNext(now), 0.0);

  FrameClock real(true);
  for (int i = 0; i < 300; ++i) real.Tick(i / 60.0);
  EXPECT_TRUE(real.pacedByDisplay());
}

TEST(PlayOptionsTest, WindowSizesAreWidthByHeightWithinBounds) {
  const struct {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"1280x720", true, 1280, 720}, {"800X600", true, 800, 600}, {"64x64", true, 64, 64},
               {"63x100", false, 0, 0},       {"1280", false, 0, 0},       {"x720", false, 0, 0},
               {"1280x", false, 0, 0},        {"-5x10", false, 0, 0},      {"12a0x720", false, 0, 0},
               {"99999999x720", false, 0, 0}, {"1280x720x3", false, 0, 0}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace
}  // namespace kerbside
