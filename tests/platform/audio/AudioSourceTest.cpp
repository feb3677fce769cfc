// Headless playback: clips play for their length on real time, one-shots overlap, and the
// listener's volume belongs to the running engine.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// One source plays a 1 s and a 0.25 s clip while the world is stepped, and the tests compare its
// state with the time that has passed. The source's own clip and its one-shots are followed
// separately: isPlaying is true for either, clipPlaying for the clip alone, and Stop ends both.
// What is heard is worked out apart from what is playing, so a silent source can still be running.
// The source is created from the world, so the world must be declared first.
class AudioSourceTest : public ::testing::Test {
 protected:
  TestWorld world;
  AudioSource& source = world.Create("Horn").AddComponent<AudioSource>();
  std::shared_ptr<AudioClip> horn = std::make_shared<AudioClip>("horn", 1.0f);
  std::shared_ptr<AudioClip> tick = std::make_shared<AudioClip>("tick", 0.25f);
};

TEST_F(AudioSourceTest, ANonLoopingClipStopsPlayingAfterItsLength) {
  source.clip = horn;
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  world.StepSeconds(0.9f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.9f, 0.02f);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(source.isPlaying());
  // A clip that ran out leaves the time at its end; it goes back to 0 at the next Play.
  EXPECT_FLOAT_EQ(source.time(), 1.0f);
  source.Play();  // plays again from the start
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, ALoopingClipPlaysUntilStopped) {
  source.clip = horn;
  source.loop = true;
  source.Play();
  world.StepSeconds(2.5f);
  EXPECT_TRUE(source.isPlaying());
  // 2.5 s is two full rounds of the 1 s clip and half of a third.
  EXPECT_NEAR(source.time(), 0.5f, 0.02f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhileTheGameIsPaused) {
  source.clip = horn;
  source.Play();
  Time::timeScale = 0.0f;  // the pause dialog
  // Just past the clip's length. Had playback followed game time, the clip would still be at its
  // start.
  world.StepSeconds(1.1f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreTrackedUntilTheyRunOut) {
  source.PlayOneShot(tick);
  world.StepSeconds(0.1f);
  source.PlayOneShot(tick);
  EXPECT_EQ(source.oneShotCount(), 2);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FALSE(source.clipPlaying());
  // Now at 0.3 s: the first tick ended at 0.25 s, while the second, started at 0.1 s, lasts until
  // 0.35 s. The next step, to 0.4 s, is past both.
  world.StepSeconds(0.2f);
  EXPECT_EQ(source.oneShotCount(), 1);
  world.StepSeconds(0.1f);
  EXPECT_FALSE(source.isPlaying());
  source.PlayOneShot(tick);
  source.Stop();
  EXPECT_EQ(source.oneShotCount(), 0);
  // A null clip is logged and starts nothing.
  source.PlayOneShot(nullptr);
  EXPECT_TRUE(world.LogContains("AudioSource on 'Horn': PlayOneShot was given no clip"));
}

TEST_F(AudioSourceTest, PausedTimeDoesNotCount) {
  source.clip = horn;
  source.Play();
  world.StepSeconds(0.5f);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  world.StepSeconds(3.0f);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  // Played time is now 0.5 + 0.4 = 0.9 s, and the 0.2 s after it passes the end. Had the 3 s pause
  // counted, the clip would have been over long before.
  world.StepSeconds(0.4f);
  EXPECT_TRUE(source.isPlaying());
  world.StepSeconds(0.2f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceStopsWhenItsClipIsSwappedOrItIsSwitchedOff) {
  source.clip = horn;
  source.Play();
  source.clip = tick;  // a new clip: the old one no longer plays
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  source.PlayOneShot(horn);
  // Both the clip and a one-shot are running here. Switching the object off ends the two of them,
  // and switching it on again does not resume either.
  source.gameObject().SetActive(false);
  source.gameObject().SetActive(true);
  EXPECT_FALSE(source.isPlaying());
  source.SetEnabled(false);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(world.LogContains("AudioSource on 'Horn' cannot play: it is disabled or its object is inactive"));
  // Enabled again, so that the missing clip is the one reason left for not playing.
  source.SetEnabled(true);
  source.clip = nullptr;
  source.Play();  // nothing to play, nothing happens
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, WhatIsHeardFollowsVolumeMuteAndTheListener) {
  source.clip = horn;
  source.loop = true;
  // Volumes above 1 are cut down to 1.
  source.SetVolume(1.5f);
  EXPECT_FLOAT_EQ(source.volume(), 1.0f);
  source.SetVolume(0.5f);
  EXPECT_FLOAT_EQ(source.audibleVolume(), 0.0f);  // not playing yet
  source.Play();
  EXPECT_FLOAT_EQ(source.audibleVolume(), 0.5f);
  AudioListener::SetVolume(0.0f);  // the sound switch off
  EXPECT_FLOAT_EQ(source.audibleVolume(), 0.0f);
  EXPECT_TRUE(source.isPlaying());  // silent, but still playing
  // Back to full, so that the silence below comes from mute alone and the refused NaN has a known
  // value to leave in place.
  AudioListener::SetVolume(1.0f);
  source.mute = true;
  EXPECT_FLOAT_EQ(source.audibleVolume(), 0.0f);
  AudioListener::SetVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_TRUE(world.LogContains("AudioListener: volume must be a number"));
}

TEST(AudioListenerTest, EachEngineStartsAtFullVolume) {
  {
    TestWorld first;
    AudioListener::SetVolume(0.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  }
  TestWorld second;
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST(AudioClipTest, ClipsAreLoadedByPathAndBadLengthsAreRefused) {
  TestWorld world;
  Resources::RegisterAsset<AudioClip>("Sounds/park", std::make_shared<AudioClip>("park", 1.5f));
  auto park = AudioClip::Load("Sounds/park");
  ASSERT_TRUE(park);
  EXPECT_FLOAT_EQ(park->length(), 1.5f);
  EXPECT_EQ(AudioClip::Load("Sounds/none"), nullptr);
  EXPECT_TRUE(world.LogContains("no audio clip at 'Sounds/none'"));
  // A negative length does not stop the clip from being made: it is logged and the length becomes
  // 0.
  AudioClip broken("broken", -2.0f);
  EXPECT_FLOAT_EQ(broken.length(), 0.0f);
  EXPECT_TRUE(world.LogContains("audio clip 'broken': length must be 0 or more seconds, got -2"));
}

}  // namespace
}  // namespace kerbside
