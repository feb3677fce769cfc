// Legacy clips: speed, wrap modes and play/stop.

#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/Animation.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using Wrap = AnimationClip::WrapMode;

// Clips are started on an Animation component, the world is stepped by a known time, and the
// clip's state shows how far it got and whether it still plays. Time is kept per clip state, so
// the tests can see a stopped clip go back to 0 while another one runs. The component is created
// from the world, which is why the world is declared first.
class AnimationTest : public ::testing::Test {
 protected:
  TestWorld world;
  Animation& animation = world.Create("Marker").AddComponent<Animation>();
};

TEST_F(AnimationTest, AClipPlaysAtItsSpeedAndAOnceClipStopsAtItsEnd) {
  animation.AddClip(std::make_shared<AnimationClip>("UpDownAnim", 1.0f));
  // At a quarter of the speed the 1 s clip lasts 4 s: 3.9 s gives 3.9 * 0.25 = 0.975 of it, and
  // 0.2 s more passes the end.
  animation.State("UpDownAnim")->speed = 0.25f;
  ASSERT_TRUE(animation.Play("UpDownAnim"));
  world.StepSeconds(3.9f);
  EXPECT_TRUE(animation.IsPlaying("UpDownAnim"));
  EXPECT_NEAR(animation.State("UpDownAnim")->normalizedTime(), 0.975f, 0.01f);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_FLOAT_EQ(animation.State("UpDownAnim")->time, 0.0f);
}

TEST_F(AnimationTest, WrapModesDecideWhatFollowsTheEnd) {
  struct Case {
    Wrap wrap;
    bool playing;
    float poseTime;
  };
  // After 3.5 s of a 2 s clip, Loop is at 3.5 - 2 = 1.5, ClampForever holds the end pose at 2 and
  // still counts as playing, and Once has stopped and gone back to 0.
  for (Case c : {Case{Wrap::Loop, true, 1.5f}, Case{Wrap::PingPong, true, 0.5f}, Case{Wrap::ClampForever, true, 2.0f},
                 Case{Wrap::Once, false, 0.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.wrap));
    Animation& a = world.Create("Clip").AddComponent<Animation>();
    a.AddClip(std::make_shared<AnimationClip>("c", 2.0f, c.wrap));
    a.Play("c");
    world.StepSeconds(3.5f);  // PingPong: 1.5 s back from the end is 0.5
    EXPECT_EQ(a.isPlaying(), c.playing);
    EXPECT_NEAR(a.State("c")->poseTime(), c.poseTime, 0.03f);
  }
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirstAndReplayingKeepsTheTime) {
  animation.AddClip(std::make_shared<AnimationClip>("Open", 2.0f));
  animation.AddClip(std::make_shared<AnimationClip>("Close", 2.0f));
  animation.Play("Open");
  world.StepSeconds(1.0f);
  animation.Play("Open");
  EXPECT_NEAR(animation.State("Open")->time, 1.0f, 0.02f);
  animation.Play("Close");
  EXPECT_FALSE(animation.IsPlaying("Open"));
  EXPECT_FLOAT_EQ(animation.State("Open")->time, 0.0f);
  EXPECT_FALSE(animation.Play("Missing"));
  EXPECT_TRUE(world.LogContains("Animation on 'Marker': no clip 'Missing' to play"));
  EXPECT_TRUE(animation.IsPlaying("Close"));
  Time::timeScale = 0.0f;  // clips follow game time
  // Longer than the 2 s clip, which would have ended had game time been running.
  world.StepSeconds(5.0f);
  EXPECT_TRUE(animation.IsPlaying("Close"));
}

TEST_F(AnimationTest, TheDefaultClipPlaysWhenEnabledAndStopsWhenDisabled) {
  GameObject& go = world.Create("Flag");
  // Switched off before the component is added, so that setting the default clip cannot start it
  // yet.
  go.SetActive(false);
  Animation& flag = go.AddComponent<Animation>();
  flag.SetDefaultClip(std::make_shared<AnimationClip>("Wave", 1.0f, Wrap::Loop));
  EXPECT_FALSE(flag.isPlaying());
  go.SetActive(true);
  EXPECT_TRUE(flag.IsPlaying("Wave"));
  go.SetActive(false);
  EXPECT_FALSE(flag.isPlaying());
}

}  // namespace
}  // namespace kerbside
