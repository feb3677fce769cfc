// Sequences: tweens and intervals on one timeline, joined tweens, callbacks, loops and
// killing the whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

class SequenceTest : public ::testing::Test {
 protected:
  TestWorld world;
  // Members are built in the order they are declared: the box needs the world, and the transform
  // reference needs the box.
  GameObject& box = world.Create("Box");
  Transform& t = box.transform();

  // Adding a half rounds to the nearest whole frame. A product such as 0.6 * 90 that lands just
  // under 54 would otherwise be cut to 53.
  void Run(float seconds) { world.Step(static_cast<int>(seconds * 90.0f + 0.5f)); }
};

TEST_F(SequenceTest, AnIntervalThenAShake) {
  Sequence s = Tweens::CreateSequence();
  // The shake occupies seconds 2 to 4, so the checks at 1.9, 2.4 and 4.1 seconds fall before,
  // inside and after it.
  s.AppendInterval(2.0f).Append(Tweens::ShakeScale(t, 2.0f, 1.0f, 10, 45.0f, true));
  EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
  Run(1.9f);
  EXPECT_EQ(t.localScale(), Vector3(1.0f)) << "still waiting";
  Run(0.5f);
  EXPECT_NE(t.localScale(), Vector3(1.0f)) << "shaking";
  Run(1.7f);
  EXPECT_EQ(t.localScale(), Vector3(1.0f));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AppendedTweensRunOneAfterAnotherFromWhereTheLastEnded) {
  Sequence s = Tweens::CreateSequence();
  // The second move names only its end. At 1.5 seconds the box is expected at (2, 2, 0), which
  // holds only if that move starts from where the first one stopped and not from the origin.
  s.Append(Tweens::Move(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .Append(Tweens::Move(t, {2, 4, 0}, 1.0f).SetEase(Ease::Linear));
  Run(0.5f);
  EXPECT_NEAR(Vec3::Distance(t.position(), {1, 0, 0}), 0.0f, 0.03f);
  Run(1.0f);
  EXPECT_NEAR(Vec3::Distance(t.position(), {2, 2, 0}), 0.0f, 0.05f);
  Run(0.6f);
  EXPECT_NEAR(Vec3::Distance(t.position(), {2, 4, 0}), 0.0f, 1e-4f);
}

TEST_F(SequenceTest, JoinedTweensRunTogetherAndCallbacksFireInTimelineOrder) {
  std::vector<std::string> calls;
  Sequence s = Tweens::CreateSequence();
  // Join starts the scale together with the move before it. The next callback waits for the longer
  // of the two, so "moved" is due at 1.0 seconds and not at 0.5, and "end" follows at 1.5.
  s.AppendCallback([&] { calls.push_back("start"); })
      .Append(Tweens::Move(t, {3, 0, 0}, 1.0f))
      .Join(Tweens::Scale(t, 2.0f, 0.5f))
      .AppendCallback([&] { calls.push_back("moved"); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { calls.push_back("end"); });
  s.OnComplete([&] { calls.push_back("complete"); });
  Run(0.6f);
  EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
  EXPECT_LT(t.position().x, 3.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
  Run(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "moved"}));
  Run(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "moved", "end", "complete"}));
}

TEST_F(SequenceTest, AYoyoSequenceComesBackToItsStart) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Tweens::Move(t, {1, 0, 0}, 0.5f)).Append(Tweens::Move(t, {1, 1, 0}, 0.5f));
  // Two yoyo loops of a one-second timeline take two seconds. The way back runs the parts in
  // reverse order, y first and then x, and has to undo both to end exactly at zero.
  s.SetLoops(2, TweenLoop::Yoyo);
  Run(1.05f);
  EXPECT_NEAR(Vec3::Distance(t.position(), {1, 1, 0}), 0.0f, 0.02f);
  Run(1.1f);
  EXPECT_EQ(t.position(), Vec3::zero);
}

TEST_F(SequenceTest, KillingWithCompleteFinishesEveryPart) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Tweens::Move(t, {1, 0, 0}, 1.0f)).AppendInterval(3.0f).Append(Tweens::Scale(t, 3.0f, 1.0f));
  Run(0.5f);
  // At this moment the first move is halfway and the scale has not begun. Completing must still
  // apply the end value of the part that never ran.
  s.Kill(true);
  EXPECT_EQ(t.position(), Vector3(1, 0, 0));
  EXPECT_EQ(t.localScale(), Vector3(3.0f));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RewindTakesEveryPartBackToItsStart) {
  Sequence s = Tweens::CreateSequence();
  s.Append(Tweens::Move(t, {1, 0, 0}, 0.5f)).Append(Tweens::Scale(t, 2.0f, 0.5f));
  // Without this the sequence would be killed on finishing, and there would be nothing left to
  // rewind.
  s.SetAutoKill(false);
  Run(1.1f);
  s.Rewind();
  EXPECT_EQ(t.position(), Vec3::zero);
  EXPECT_EQ(t.localScale(), Vector3(1.0f));
  // Rewind puts the start values back at once, with no frame in between, and playing is then asked
  // for separately.
  s.PlayForward();
  Run(1.1f);
  EXPECT_EQ(t.position(), Vector3(1, 0, 0));
  EXPECT_EQ(t.localScale(), Vector3(2.0f));
}

TEST_F(SequenceTest, ASequenceWhosePartsLostTheirTargetsEndsQuietly) {
  Sequence s = Tweens::CreateSequence();
  // The interval has no target to lose and the loops are endless, so the sequence would run on
  // forever unless losing the shake's target ended the whole.
  s.Append(Tweens::ShakeScale(t, 1.0f)).AppendInterval(1.0f).SetLoops(-1);
  Run(0.5f);
  Destroy(box);
  world.Step(2);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(TweenSystem::Get().activeCount(), 0u);
}

TEST_F(SequenceTest, AStartedSequenceOrANestedTweenCannotBeChanged) {
  Tween move = Tweens::Move(t, {1, 0, 0}, 0.5f);
  Sequence s = Tweens::CreateSequence();
  s.Append(move);
  // From Append on, the sequence governs the tween. Changes through the old handle, or a second
  // sequence claiming it, are refused with a logged message.
  move.SetEase(Ease::Linear);
  EXPECT_TRUE(world.LogContains("the tween is inside a sequence"));
  Sequence other = Tweens::CreateSequence();
  other.Append(move);
  EXPECT_TRUE(world.LogContains("the tween is already in a sequence"));
  // The first frame starts the sequence and closes its timeline. The interval appended next is
  // refused, which is why the duration stays at the 0.5 seconds of the move.
  world.Step();
  s.AppendInterval(1.0f);
  EXPECT_TRUE(world.LogContains("the sequence has already started"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

}  // namespace
}  // namespace kerbside
