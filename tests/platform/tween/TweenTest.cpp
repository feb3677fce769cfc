// A tween's timeline: easing over the duration, loops, delay, kill, rewind and replay,
// game and real time, and what happens when its target goes away.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  TestWorld world;
  // The world must be declared before the box, and the box before its transform, because members
  // are initialised in that order.
  GameObject& box = world.Create("Box");
  Transform& t = box.transform();

  // Frames of 1/90 s for `seconds`, with a little slack so float sums reach the mark.
  void Run(float seconds) { world.Step(static_cast<int>(seconds * 90.0f + 0.5f)); }
  float ScaleX() const { return t.localScale().x; }
};

TEST_F(TweenTest, RunsOverItsDurationWithTheDefaultEaseAndEndsOnTheEndValue) {
  Tween tween = Tweens::Scale(t, 3.0f, 1.0f);
  EXPECT_EQ(tween.GetEase(), Ease::OutQuad);
  Run(0.5f);
  EXPECT_NEAR(ScaleX(), 1.0f + 2.0f * 0.75f, 1e-3f);  // out-quad is three quarters there at half time
  EXPECT_TRUE(tween.IsPlaying());
  Run(0.6f);
  EXPECT_FLOAT_EQ(ScaleX(), 3.0f);
  // The handle still answers after its tween has been killed: complete and no longer active at the
  // same time.
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsActive()) << "a finished tween is killed unless told to stay";
}

TEST_F(TweenTest, YoyoLoopsReturnToTheStart) {
  // Two yoyo loops are one way out and one way back, 2 seconds in all. The third check falls at
  // 1.33 seconds, a third of the way back, where the scale is 2 - 1/3.
  Tween tween = Tweens::Scale(t, 2.0f, 1.0f).SetLoops(2, TweenLoop::Yoyo).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-3f);
  Run(0.5f);
  EXPECT_NEAR(ScaleX(), 2.0f, 1e-3f);
  Run(1.0f / 3.0f);
  EXPECT_NEAR(ScaleX(), 2.0f - 1.0f / 3.0f, 1e-3f);
  Run(0.7f);
  EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
  EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, EndlessYoyoSwingsBackAndForthWithoutEnding) {
  Tween tween = Tweens::Scale(t, 2.0f, 1.0f).SetLoops(-1, TweenLoop::Yoyo).SetEase(Ease::InOutQuad);
  for (int swing = 0; swing < 5; ++swing) {
    Run(1.0f);
    // Each swing ends on a turning point: even ones at the full scale of 2, odd ones back at 1.
    EXPECT_NEAR(ScaleX(), swing % 2 == 0 ? 2.0f : 1.0f, 2e-3f) << "swing " << swing;
  }
  EXPECT_TRUE(tween.IsPlaying());
  EXPECT_TRUE(std::isinf(tween.Duration(true)));
}

TEST_F(TweenTest, RestartLoopsBeginAgainFromTheStart) {
  // Each loop starts over from 1, so 1.5 and 2.5 seconds both fall in the middle of a loop and
  // show the same 1.5. The last loop ends on 2 and does not jump back.
  Tweens::Scale(t, 2.0f, 1.0f).SetLoops(3).SetEase(Ease::Linear);
  Run(1.5f);
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-3f);
  Run(1.0f);
  EXPECT_NEAR(ScaleX(), 1.5f, 1e-3f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndWithoutStaysWhereItIs) {
  Tween kept = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Run(0.3f);
  kept.Kill();
  const float x = t.position().x;
  EXPECT_NEAR(x, 3.0f, 0.05f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.position().x, x);
  EXPECT_FALSE(kept.IsActive());

  int completions = 0;
  Tween jumped = Tweens::Move(t, {0, 5, 0}, 1.0f).OnComplete([&] { ++completions; });
  Run(0.2f);
  jumped.Kill(true);
  EXPECT_EQ(t.position(), Vector3(0, 5, 0));
  EXPECT_EQ(completions, 1);
  // Running past the tween's original end makes sure that the completion already reported by Kill
  // is not reported a second time.
  Run(1.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillingAnEndlessYoyoWithCompleteShowsTheValueItWasHeadingFor) {
  // The pointing hand of the tutorial: pulses from 0.75 to its own size until hidden.
  Tween pulse =
      Tweens::Scale(t, 1.0f, 1.0f).From(Vector3(0.75f)).SetLoops(-1, TweenLoop::Yoyo).SetEase(Ease::InOutQuad);
  EXPECT_FLOAT_EQ(ScaleX(), 0.75f) << "From shows the start at once";
  Run(1.4f);  // on the way back down
  EXPECT_LT(ScaleX(), 1.0f);
  // At 1.4 seconds the hand is on its way back and shows about 0.92. Completing goes to the
  // tween's end value of 1, not to the 0.75 that this backward swing would reach.
  pulse.Kill(true);
  EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
}

TEST_F(TweenTest, GameTimeTweensStandStillWhileTheTimeScaleIsZeroRealTimeOnesRunOn) {
  GameObject& other = world.Create("Other");
  Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::Move(other.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetTimeMode(TweenTime::Real);
  Run(0.2f);
  const float before = t.position().x;
  // The time scale is global and not part of the fixture, so it is put back to 1 further down,
  // which also lets the first tween go on.
  Time::timeScale = 0.0f;
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.position().x, before);
  EXPECT_NEAR(other.transform().position().x, 7.0f, 0.05f);
  Time::timeScale = 1.0f;
  Run(0.5f);
  // The half second at zero scale does not count: 0.2 + 0.5 seconds of game time make 7 units, as
  // far as the real-time tween had come earlier.
  EXPECT_NEAR(t.position().x, 7.0f, 0.05f);
}

TEST_F(TweenTest, DelayHoldsTheStartBack) {
  Tweens::Move(t, {4, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Run(0.45f);
  EXPECT_FLOAT_EQ(t.position().x, 0.0f);
  // One second has passed by now, and taking off the delay leaves half a second of movement: 2 of
  // the 4 units.
  Run(0.55f);
  EXPECT_NEAR(t.position().x, 2.0f, 0.05f);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheTweenFirstRuns) {
  Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  t.SetPosition({4, 0, 0});  // moved after the tween was made, before it ran
  Run(0.5f);
  // From 4, halfway to 10 is 7. A start value taken when the tween was made would give 5 instead.
  EXPECT_NEAR(t.position().x, 7.0f, 0.05f);
}

TEST_F(TweenTest, ATweenOnADestroyedTargetStopsQuietly) {
  Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f).SetLoops(-1);
  // Passing the box as the target ties this tween's life to it. The setter touches the box, so a
  // call after its destruction would reach an object that is gone.
  Tween value = Tweens::To<float>(
      box, [] { return 0.0f; },
      [&](float v) {
        (void)v;
        (void)box.name();
      },
      1.0f, 1.0f);
  Run(0.2f);
  Destroy(box);
  // Only messages from after the destruction count. The stale handle calls below must add none
  // either.
  world.ClearLog();
  Run(0.5f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(value.IsActive());
  tween.Kill(true);  // a stale handle does nothing
  tween.Rewind();
  EXPECT_TRUE(world.Log().empty());
  EXPECT_EQ(TweenSystem::Get().activeCount(), 0u);
}

TEST_F(TweenTest, RewindShowsTheStartAndPlayForwardReplays) {
  // Staying alive after the end is what makes the later Rewind, PlayBackwards and Restart possible
  // on the same handle.
  Tween tween = Tweens::Move(t, {2, 0, 0}, 1.0f).SetAutoKill(false).SetEase(Ease::Linear);
  Run(1.1f);
  EXPECT_FLOAT_EQ(t.position().x, 2.0f);
  EXPECT_TRUE(tween.IsActive());
  tween.Rewind();
  EXPECT_FLOAT_EQ(t.position().x, 0.0f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.position().x, 0.0f) << "a rewound tween waits";
  tween.PlayForward();
  Run(0.5f);
  EXPECT_NEAR(t.position().x, 1.0f, 0.03f);
  // The direction changes from the current position without a jump: from 1.0, a quarter second at
  // 2 units a second leads back to 0.5. Restart then goes forward again from the start.
  tween.PlayBackwards();
  Run(0.25f);
  EXPECT_NEAR(t.position().x, 0.5f, 0.03f);
  tween.Restart();
  Run(1.1f);
  EXPECT_FLOAT_EQ(t.position().x, 2.0f);
}

TEST_F(TweenTest, PauseAndPlay) {
  Tween tween = Tweens::Move(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Run(0.25f);
  tween.Pause();
  const float x = t.position().x;
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.position().x, x);
  tween.Play();
  Run(0.25f);
  // Paused time is not made up for. Two quarter seconds of play are half the duration, so the box
  // is at 1 of 2 units.
  EXPECT_NEAR(t.position().x, 1.0f, 0.03f);
}

TEST_F(TweenTest, KillByTargetFindsTheTweensOfATransformOrItsObject) {
  GameObject& other = world.Create("Other");
  Tweens::Move(t, {1, 0, 0}, 1.0f);
  Tweens::Scale(t, 2.0f, 1.0f);
  Tween untouched = Tweens::Scale(other.transform(), 2.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(t));
  // Both tweens were made on the transform, yet killing by the object finds them. The count covers
  // only this box and the true flag puts both on their end values.
  EXPECT_EQ(Tweens::Kill(box, true), 2);
  EXPECT_EQ(t.position().x, 1.0f);
  EXPECT_EQ(ScaleX(), 2.0f);
  EXPECT_FALSE(Tweens::IsTweening(t));
  EXPECT_TRUE(untouched.IsActive());
  EXPECT_EQ(Tweens::Kill(t), 0);
}

TEST_F(TweenTest, BadSettingsAreRefusedWithAClearErrorAndChangeNothing) {
  Tween tween = Tweens::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear);
  // A refused setter still returns the tween, so the chain goes on and each bad value is reported.
  // The loop count keeps its default of 1.
  tween.SetLoops(0).SetLoops(-7).SetDelay(-1.0f);
  EXPECT_EQ(tween.Loops(), 1);
  EXPECT_TRUE(world.LogContains("loops must be -1 (endless) or at least 1, got 0"));
  EXPECT_TRUE(world.LogContains("the delay must be 0 or more seconds"));
  // A single float is refused because the scale is a vector, although Scale itself accepts one
  // number for its end value.
  tween.From(0.5f);
  EXPECT_TRUE(world.LogContains("Tween.From: the value does not fit this tween"));
  Run(1.1f);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);

  // The negative duration is reported and then treated as zero, so the tween still exists and
  // lands on its end value in the first frame.
  Tween instant = Tweens::Scale(t, 5.0f, -1.0f);
  EXPECT_TRUE(world.LogContains("the duration must be 0 or more seconds"));
  world.Step();
  EXPECT_FLOAT_EQ(ScaleX(), 5.0f);
  EXPECT_FALSE(instant.IsActive());
}

}  // namespace
}  // namespace kerbside
