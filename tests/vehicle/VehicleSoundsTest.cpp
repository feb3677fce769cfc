// The vehicle's sounds: how each operation treats a sound that still plays, the radio
// chatter turn (also with fewer clips than positions), the sound switch, and the sound
// objects themselves.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VehicleLights.h"
#include "platform/engine/Math.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Calls the LightController's sound methods and inspects the child objects they create, found by
// name through VehicleLights::Sounds. A sound is an object under the vehicle with an AudioSource,
// so its life shows as a count that drops when the object goes. The clip lengths set in
// VehicleLights::Build decide the waits used here. The Sound entry takes effect at the call, so a
// test can switch it halfway.
class VehicleSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.store().SetInt("Sound", 1);
    world.Build([&] {
      GameObject& car = world.Create("Car");
      // A place off the origin and a quarter turn make a sound object left at the origin or
      // unrotated stand out when its position and rotation are checked.
      car.transform().SetPosition(Vector3(3.0f, 0.0f, -7.0f));
      car.transform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
      v = VehicleLights::Build(car);
    });
    world.Step();
  }
  LightController& lights() { return *v.lights; }
  std::string ChatterPlaying() {
    std::vector<AudioSource*> sources = v.Sounds("radioChatter");
    return sources.empty() ? "" : sources.front()->clip->name();
  }

  TestWorld world;
  VehicleLights v;
};

// The second press comes at 0.2 s and the object must be gone at 0.6 s. Had that press restarted
// the 0.5 s clip, it would run until 0.7 s and still be there.
TEST_F(VehicleSoundsTest, TheHornDoesNotRestartWhilePlayingAndPlaysAgainAfterItsClip) {
  lights().playHornSound();
  ASSERT_EQ(v.Sounds("hornSound").size(), 1u);
  AudioSource* horn = v.Sounds("hornSound").front();
  EXPECT_TRUE(horn->isPlaying());
  world.StepSeconds(0.2f);
  lights().playHornSound();
  EXPECT_EQ(v.Sounds("hornSound").size(), 1u);
  EXPECT_EQ(lights().hornSource.get(), horn);

  world.StepSeconds(0.4f);  // past the 0.5 s clip: its object is gone
  EXPECT_TRUE(v.Sounds("hornSound").empty());
  EXPECT_FALSE(lights().hornSource);
  lights().playHornSound();
  EXPECT_EQ(v.Sounds("hornSound").size(), 1u);
}

TEST_F(VehicleSoundsTest, TheWiperButtonStartsAndStopsTheLoopingWiperSound) {
  for (int press = 0; press < 4; ++press) {
    SCOPED_TRACE(press);
    lights().playWiperSound();
    world.Step();
    const bool on = press % 2 == 0;
    ASSERT_EQ(v.Sounds("windShieldSound").size(), on ? 1u : 0u);
    if (on) {
      world.StepSeconds(2.0f);  // longer than the clip: it loops and stays
      ASSERT_EQ(v.Sounds("windShieldSound").size(), 1u);
      EXPECT_TRUE(v.Sounds("windShieldSound").front()->isPlaying());
    }
  }
}

// Seven presses over five clips go once round and two further, so the list ends with chatter0 and
// chatter1. A press during a clip must leave the counter alone, or a clip would be skipped.
TEST_F(VehicleSoundsTest, RadioChatterTakesTheClipsInTurnAndWaitsForThePlayingOne) {
  std::vector<std::string> heard;
  for (int press = 0; press < 7; ++press) {
    lights().playRadioChatter();
    heard.push_back(ChatterPlaying());
    const int counter = lights().radioChatterCounter;
    lights().playRadioChatter();  // still playing: no new chatter, no turn
    EXPECT_EQ(lights().radioChatterCounter, counter);
    EXPECT_EQ(v.Sounds("radioChatter").size(), 1u);
    world.StepSeconds(0.5f);  // each clip is 0.4 s
    EXPECT_EQ(ChatterPlaying(), "");
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"chatter0", "chatter1", "chatter2", "chatter3", "chatter4", "chatter0",
                                             "chatter1"}));
}

// The turn counts five positions whatever the list holds. With three clips, positions 3 and 4 are
// silent but still use up a press, so chatter0 returns on the sixth; seven presses leave the
// counter at 7 - 5 = 2.
TEST_F(VehicleSoundsTest, ChatterPositionsWithoutAClipStaySilentAndTheTurnMovesOn) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::shared_ptr<AudioClip>>&)> clips;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"three clips", [](auto& c) { c.resize(3); },
       {"chatter0", "chatter1", "chatter2", "", "", "chatter0", "chatter1"}},
      {"an empty slot", [](auto& c) { c[1] = nullptr; },
       {"chatter0", "", "chatter2", "chatter3", "chatter4", "chatter0", ""}},
      {"no clips", [](auto& c) { c.clear(); }, {"", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.clips(lights().radioChatterClips);
    lights().radioChatterCounter = 0;
    world.ClearLog();
    std::vector<std::string> heard;
    for (size_t press = 0; press < c.heard.size(); ++press) {
      lights().playRadioChatter();
      heard.push_back(ChatterPlaying());
      world.StepSeconds(0.5f);
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(lights().radioChatterCounter, 2) << "seven turns of five positions";
    EXPECT_TRUE(world.LogContains("LightController on 'Car': no radio chatter clip at position"));
    // The cases edit the controller's own list, so the five clips are put back for the next one;
    // the empty-slot case expects chatter3 and chatter4, which resize(3) dropped.
    lights().radioChatterClips.clear();
    for (int i = 0; i < 5; ++i) {
      lights().radioChatterClips.push_back(std::make_shared<AudioClip>("chatter" + std::to_string(i), 0.4f));
    }
  }
}

TEST_F(VehicleSoundsTest, WithTheSoundSwitchOffOnlyTheSilentReverseSoundIsMade) {
  world.store().SetInt("Sound", 0);
  const std::vector<std::pair<std::string, std::function<void()>>> operations = {
      {"hornSound", [&] { lights().playHornSound(); }},
      {"windShieldSound", [&] { lights().playWiperSound(); }},
      {"indicatorSound", [&] { lights().playIndicatorSound(); }},
      {"radioChatter", [&] { lights().playRadioChatter(); }},
      {"brakeSound", [&] { lights().playBrakeSound(); }},
      {"lightsOnSound", [&] { lights().lightsOnSound(); }},
      {"parkSound", [&] { lights().playParkSound(); }},
  };
  for (const auto& [name, play] : operations) {
    play();
    EXPECT_TRUE(v.Sounds(name).empty()) << name;
  }
  EXPECT_EQ(lights().radioChatterCounter, 0);
  lights().handbrakeSound();
  // The eight are two left, two right, two front, one brake and one reverse lamp. The HUD images
  // are created without a parent and don't count, so a ninth child would be a sound made despite
  // the switch.
  EXPECT_EQ(lights().transform().childCount(), 8) << "only the lamps";
  lights().playReverseSound();
  ASSERT_EQ(v.Sounds("reverseSound").size(), 1u);
  EXPECT_FLOAT_EQ(v.Sounds("reverseSound").front()->volume(), 0.0f);
}

// With the switch off a call neither starts nor ends these sounds, so the wiper loop plays on and
// the tick outlives its indicator, whose state is already None. Once the switch is back on, the
// sound calls end both.
TEST_F(VehicleSoundsTest, WithTheSwitchOffTheWiperAndIndicatorTogglesLeaveTheirSoundsAlone) {
  lights().playWiperSound();
  lights().leftIndOn();
  world.store().SetInt("Sound", 0);
  lights().playWiperSound();
  lights().leftIndOn();  // the indicator itself still goes off
  world.Step();
  EXPECT_EQ(lights().indicatorState, LightController::IndState::None);
  EXPECT_EQ(v.Sounds("windShieldSound").size(), 1u);
  EXPECT_EQ(v.Sounds("indicatorSound").size(), 1u);
  // With the switch on again the toggles work as before.
  world.store().SetInt("Sound", 1);
  lights().playWiperSound();
  lights().playIndicatorSound();
  world.Step();
  EXPECT_TRUE(v.Sounds("windShieldSound").empty());
  EXPECT_TRUE(v.Sounds("indicatorSound").empty());
}

TEST_F(VehicleSoundsTest, BrakeAndReverseSoundsAreSilentAndEveryCallAddsOne) {
  lights().playBrakeSound();
  lights().playBrakeSound();
  lights().playReverseSound();
  lights().playReverseSound();
  // Two seconds is twice the length of the 1.0 s brake and reverse clips, so the four objects are
  // still there because they loop.
  world.StepSeconds(2.0f);
  for (const char* name : {"brakeSound", "reverseSound"}) {
    SCOPED_TRACE(name);
    std::vector<AudioSource*> sources = v.Sounds(name);
    ASSERT_EQ(sources.size(), 2u);
    for (AudioSource* s : sources) {
      EXPECT_FLOAT_EQ(s->volume(), 0.0f);
      EXPECT_TRUE(s->loop);
      EXPECT_TRUE(s->isPlaying());
    }
  }
  EXPECT_EQ(lights().brakeSource.get(), v.Sounds("brakeSound").back());
}

TEST_F(VehicleSoundsTest, TheParkingChimeReplacesTheOneStillPlaying) {
  lights().playParkSound();
  AudioSource* first = lights().parkSource.get();
  ASSERT_NE(first, nullptr);
  world.StepSeconds(0.3f);
  // At 0.3 s the 0.8 s chime is still playing. Unlike the horn, a second call makes a new source
  // and drops the old one.
  lights().playParkSound();
  AudioSource* second = lights().parkSource.get();
  EXPECT_NE(second, first);
  world.Step();
  ASSERT_EQ(v.Sounds("parkSound").size(), 1u);
  EXPECT_EQ(v.Sounds("parkSound").front(), second);
  world.StepSeconds(1.0f);  // both chime objects go after their clip
  EXPECT_TRUE(v.Sounds("parkSound").empty());
  int chimes = 0;
  // Sounds() leaves out objects already marked for destruction, so the children are counted by
  // name here to show that the objects themselves are gone.
  for (Transform* child : lights().transform().children()) chimes += child->gameObject().name() == "parkSound";
  EXPECT_EQ(chimes, 0);
}

TEST_F(VehicleSoundsTest, ASoundObjectSitsOnTheVehicleAndIsFully3D) {
  auto clip = std::make_shared<AudioClip>("test", 0.3f);
  // The three flags cover looping, playing at once and removal after the clip: kept has them all
  // off and once has them all on. So once is gone after its 0.3 s although it loops, while kept,
  // which does not play, stays.
  AudioSource& kept = lights().CreateAudioSource("kept", 5.0f, 0.7f, clip, false, false, false);
  AudioSource& once = lights().CreateAudioSource("once", 2.0f, 1.0f, clip, true, true, true);

  GameObject& go = kept.gameObject();
  EXPECT_EQ(go.name(), "kept");
  EXPECT_EQ(go.transform().parent(), &lights().transform());
  EXPECT_LT(Vec3::Distance(go.transform().position(), Vector3(3.0f, 0.0f, -7.0f)), 1e-4f);
  EXPECT_LT(Quat::Angle(go.transform().rotation(), lights().transform().rotation()), 0.01f);
  EXPECT_FLOAT_EQ(kept.minDistance, 5.0f);
  EXPECT_FLOAT_EQ(kept.volume(), 0.7f);
  EXPECT_FLOAT_EQ(kept.spatialBlend(), 1.0f);
  EXPECT_EQ(kept.clip, clip);
  EXPECT_FALSE(kept.loop);
  EXPECT_FALSE(kept.isPlaying());
  EXPECT_TRUE(once.loop);
  EXPECT_TRUE(once.isPlaying());

  world.StepSeconds(0.4f);
  EXPECT_TRUE(v.Sounds("once").empty()) << "destroyed after its clip";
  EXPECT_EQ(v.Sounds("kept").size(), 1u);
}

}  // namespace
}  // namespace kerbside
