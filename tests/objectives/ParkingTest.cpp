// The parking chance counter, its hit markers and the failure it schedules, driven by
// real contacts between the spawned car and obstacles; and the bobbing bay marker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "ParkingLevelScene.h"
#include "objectives/PlayParkAnimation.h"
#include "platform/anim/Animation.h"

namespace kerbside {
namespace {

using GameState = GameControllerScript::GameState;

// Runs frames until game time reaches `t`.
void StepUntilTime(TestWorld& world, double t) {
  // The last argument limits the wait, so callers should ask only for times less than 10 s ahead.
  world.StepUntil([t] { return Time::time >= t; }, 10.0f);
}

TEST_F(ParkingLevelTest, ChancesFallOncePerObstacleAndTheLevelFailsOneSecondAfterTheLast) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(state(), GameState::isGamePlay);
  EXPECT_EQ(chances->text, "3/3");
  EXPECT_TRUE(canvas->enabled());
  EXPECT_FALSE(minimap->activeSelf()) << "toCloseOnParking is switched off with the mode";

  // Obstacles stand 6 m apart, which is 1.5 s at the default 4 m/s. That is longer than the
  // reporter's pause, so each one is reported.
  Obstacle("ConeA", Vector3(0.0f, 0.0f, 6.0f));
  Obstacle("BarrierB", Vector3(0.0f, 0.0f, 12.0f));
  Obstacle("ParkedCarC", Vector3(0.0f, 0.0f, 18.0f));
  Freeze();

  DriveToZ(9.0f);  // through cone A
  EXPECT_EQ(chances->text, "2/3");
  EXPECT_EQ(hits->count(), 1);

  DriveToZ(3.0f);  // back through cone A, well after the reporter's 1 s pause
  DriveToZ(9.0f);  // and forward through it once more
  EXPECT_EQ(chances->text, "2/3") << "the same cone costs one chance however often it is touched";
  EXPECT_EQ(hits->count(), 1);

  DriveToZ(15.0f);  // through B
  EXPECT_EQ(chances->text, "1/3");
  // Stops soon after first touching C. This leg takes only 0.25 s, so most of the second before
  // the failure is still ahead when the checks begin.
  DriveToZ(16.0f);  // just into C
  ASSERT_EQ(hits->count(), 3);
  EXPECT_EQ(chances->text, "0/3");

  // Counted from the logged time of the third hit, not from the end of the drive. The checks 0.05
  // s either side pin the delay to one second.
  const double failAt = hits->times[2] + 1.0;
  StepUntilTime(world, failAt - 0.05);
  EXPECT_EQ(state(), GameState::isGamePlay);
  EXPECT_EQ(fails->count(), 0);
  StepUntilTime(world, failAt + 0.05);
  EXPECT_EQ(state(), GameState::isGameOver);
  EXPECT_EQ(fails->count(), 1);
  EXPECT_FALSE(canvas->enabled()) << "the parking HUD hides with the game-over dialog";
}

// The car under its own power, as a player drives it.
TEST_F(ParkingLevelTest, DrivingIntoThreeLooseConesUsesUpTheChances) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Side by side across the car's front, so a cone pushed ahead never runs into the next one.
  for (Vector3 at : {Vector3(-0.6f, 0.0f, 8.0f), Vector3(0.0f, 0.0f, 20.0f), Vector3(0.6f, 0.0f, 40.0f)}) {
    Collider& cone = Obstacle("Cone", at);
    // At 5 kg against the car's 1200 kg, a cone barely slows it, so steady throttle reaches all
    // three.
    cone.gameObject().AddComponent<Rigidbody>().SetMass(5.0f);  // knocked aside, not a wall
  }
  car->StartEngine();
  car->input().throttle = 0.6f;
  // Stops on the frame of the third hit, which leaves the whole second before the failure to be
  // observed.
  ASSERT_TRUE(world.StepUntil([&] { return hits->count() == 3; }, 20.0f)) << "hits: " << hits->count();
  EXPECT_EQ(chances->text, "0/3");
  const double failAt = hits->times[2] + 1.0;
  StepUntilTime(world, failAt - 0.05);
  EXPECT_EQ(state(), GameState::isGamePlay);
  StepUntilTime(world, failAt + 0.05);
  EXPECT_EQ(state(), GameState::isGameOver);
}

TEST_F(ParkingLevelTest, NoChancesAtAllFailsOneSecondAfterTheFirstHit) {
  ASSERT_NO_FATAL_FAILURE(Open({.hitsAllowed = 0}));
  EXPECT_EQ(chances->text, "0/0");
  Obstacle("Cone", Vector3(0.0f, 0.0f, 6.0f));
  Freeze();
  DriveToZ(4.0f);
  ASSERT_EQ(hits->count(), 1);
  // One hit against no chances would give -1; the shown number is held at zero while the total
  // stays as configured.
  EXPECT_EQ(chances->text, "0/0") << "the HUD never shows fewer than no chances";

  StepUntilTime(world, hits->times[0] + 0.95);
  EXPECT_EQ(state(), GameState::isGamePlay);
  StepUntilTime(world, hits->times[0] + 1.05);
  EXPECT_EQ(state(), GameState::isGameOver);
  EXPECT_EQ(fails->count(), 1);
}

TEST_F(ParkingLevelTest, AChanceCountAtTheBottomOfTheIntRangeCountsAsNone) {
  // Taking a hit away from the smallest int would overflow, which is undefined behaviour in C++.
  // The count must be treated as used up before any such subtraction, and the HUD still prints the
  // raw total after the slash.
  constexpr int kMin = std::numeric_limits<int>::min();
  ASSERT_NO_FATAL_FAILURE(Open({.hitsAllowed = kMin}));
  Obstacle("Cone", Vector3(0.0f, 0.0f, 6.0f));
  Freeze();
  DriveToZ(4.0f);
  ASSERT_EQ(hits->count(), 1);
  EXPECT_EQ(chances->text, "0/" + std::to_string(kMin));
  StepUntilTime(world, hits->times[0] + 1.05);
  EXPECT_EQ(state(), GameState::isGameOver);
}

// Hits reported while the failure is pending (by a second reporter, such as a trailer's)
// still count and show, but the level fails once and no second failure is queued.
TEST_F(ParkingLevelTest, HitsAfterTheLastChanceFailTheLevelOnlyOnce) {
  ASSERT_NO_FATAL_FAILURE(Open({.hitsAllowed = 1}));
  Obstacle("ConeA", Vector3(0.0f, 0.0f, 6.0f));
  // B and C stand 6 m to either side of the car's path, so it never touches them. They exist only
  // to be reported by hand below.
  Collider& coneB = Obstacle("ConeB", Vector3(6.0f, 0.0f, 6.0f));
  Collider& coneC = Obstacle("ConeC", Vector3(-6.0f, 0.0f, 6.0f));
  Freeze();
  DriveToZ(4.0f);
  ASSERT_EQ(hits->count(), 1);
  const double first = hits->times[0];

  StepUntilTime(world, first + 0.5);
  // Two different colliders are needed, because a repeated obstacle would not count. Each report
  // goes straight to GotHit, bypassing the car's own reporter and its pause.
  for (Collider* other : {&coneB, &coneC}) {
    Collision hit;
    hit.collider = other;
    hit.gameObject = &other->gameObject();
    parking->GotHit(hit);
  }
  // Counting goes on past the limit: 3 hits against 1 chance, with the display held at 0 instead
  // of -2.
  EXPECT_EQ(parking->hitsCount, 3);
  EXPECT_EQ(hits->count(), 3);
  EXPECT_EQ(chances->text, "0/1");

  // The failure keeps the time set by the first hit. Had the hits at +0.5 s restarted the delay,
  // the level would still be in play here.
  StepUntilTime(world, first + 1.05);
  EXPECT_EQ(state(), GameState::isGameOver);
  EXPECT_FALSE(parking->IsInvoking("LevelFailed")) << "the later hits queued no second failure";
  world.StepSeconds(2.0f);
  EXPECT_EQ(fails->count(), 1);
}

TEST_F(ParkingLevelTest, ParkingWithinTheLastSecondClearsTheLevelAndTheFailureIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(Open({.hitsAllowed = 1}));
  Obstacle("Cone", Vector3(0.0f, 0.0f, 6.0f));
  Freeze();
  DriveToZ(4.0f);
  ASSERT_EQ(hits->count(), 1);
  StepUntilTime(world, hits->times[0] + 0.5);
  game->LevelClear();  // the bay's clear arrives first
  // Carries time to about 1.5 s after the hit, past the moment the pending failure was due. The
  // cleared state must survive it, and the fail event must not be raised.
  world.StepSeconds(1.0f);
  EXPECT_EQ(state(), GameState::isLevelClear);
  EXPECT_EQ(fails->count(), 0);
}

// The drawn flag decides whether the obstacle gets a mesh renderer; its collider is the same in
// both cases.
struct MarkCase {
  const char* what;
  bool drawn;
};
// Lets the test framework print a case by its text instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const MarkCase& c) { return os << c.what; }

class HitMarking : public ParkingLevelTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(HitMarking, ADrawnObstacleGetsTheHitMaterialAndAMarkerThatFacesTheCameraAndShakes) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Collider& cone = Obstacle("Cone", Vector3(0.0f, 0.0f, 6.0f), GetParam().drawn);
  Freeze();
  DriveToZ(4.0f);
  ASSERT_EQ(hits->count(), 1);
  EXPECT_EQ(chances->text, "2/3") << "an obstacle counts with or without a renderer";

  // Without a renderer there is no material to swap and no marker to examine, so this case ends
  // here, after its chance was spent.
  if (!GetParam().drawn) {
    EXPECT_EQ(CountObjects("HitMarker"), 0);
    return;
  }
  EXPECT_EQ(cone.GetComponent<MeshRenderer>()->sharedMaterial(), hitMaterial);
  ASSERT_EQ(CountObjects("HitMarker"), 1);
  Transform& marker = GameObject::Find("HitMarker")->transform();
  // 1.5 above the contact on the cone's near face (the cone spans z 5.75 to 6.25, y 0 to 1).
  const Vector3 at = marker.position();
  EXPECT_NEAR(at.z, 5.75f, 0.15f);
  EXPECT_NEAR(at.x, 0.0f, 0.3f);
  // The contact may lie anywhere from 0.4 to 1.05 up the cone, so the marker may sit between 1.9
  // and 2.55.
  EXPECT_GE(at.y, 1.5f + 0.4f);
  EXPECT_LE(at.y, 1.5f + 1.05f);

  world.StepSeconds(1.05f);
  const Vector3 toCamera = Vec3::Normalized(mainCamera->transform().position() - at);
  EXPECT_LT(Vec3::Angle(marker.forward(), toCamera), 1.0f);
  // World up, flattened onto the plane across the line to the camera, is the up direction of a
  // marker without roll. Comparing the y parts shows that it turns to the camera without tilting
  // sideways.
  EXPECT_NEAR(marker.up().y, Vec3::Normalized(Vec3::ProjectOnPlane(Vec3::up, toCamera)).y, 0.01f);

  // Keeps the largest deviation over all frames, because a shaking scale passes through 1 again
  // and again and a single sample could miss the movement.
  float widest = 0.0f;
  for (int i = 0; i < 180 * 2; ++i) {  // up to 4 s after the hit
    world.Step();
    widest = std::max(widest, std::abs(marker.localScale().x - 1.0f));
  }
  EXPECT_GT(widest, 0.05f) << "the marker shakes";
  world.StepSeconds(0.2f);
  EXPECT_NEAR(marker.localScale().x, 1.0f, 1e-3f) << "and ends at its scale";
}

// The generator supplies its own names because test names may hold only letters, digits and
// underscores, and "no mesh renderer" has spaces.
INSTANTIATE_TEST_SUITE_P(Obstacles, HitMarking,
                         ::testing::Values(MarkCase{"drawn", true}, MarkCase{"no mesh renderer", false}),
                         [](const auto& info) { return std::string(info.param.drawn ? "Drawn" : "NoMeshRenderer"); });

// Each case gives one reason for a real contact to be disregarded: the obstacle is listed, the
// vehicle has already parked, or the level is not a parking level.
struct NeverCase {
  const char* name;
  ModeType mode;
  bool ignored;
  bool parked;
};
std::ostream& operator<<(std::ostream& os, const NeverCase& c) { return os << c.name; }

class HitsThatNeverCount : public ParkingLevelTest, public ::testing::WithParamInterface<NeverCase> {};

TEST_P(HitsThatNeverCount, LeaveTheChancesTheEventAndTheObstacleAlone) {
  const NeverCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open({.mode = c.mode}));
  // Read from the HUD instead of being assumed, so the test does not depend on what the text holds
  // in a career level.
  const std::string before = chances->text;
  Collider& cone = Obstacle("Cone", Vector3(0.0f, 0.0f, 6.0f));
  // Both switches are set after the level has opened and before the car moves, so they are in
  // force at the first contact.
  if (c.ignored) parking->toIgnore.push_back(&cone);
  if (c.parked) parking->waitingForLevelComplete = true;
  Freeze();
  // The same drive through a cone at z = 6 costs a chance in the ordinary parking test, so contact
  // itself is not in doubt.
  DriveToZ(9.0f);

  EXPECT_EQ(parking->hitsCount, 0);
  EXPECT_EQ(chances->text, before);
  EXPECT_EQ(hits->count(), 0);
  EXPECT_EQ(CountObjects("HitMarker"), 0);
  EXPECT_EQ(cone.GetComponent<MeshRenderer>()->sharedMaterial(), coneMaterial);
  world.StepSeconds(1.5f);
  EXPECT_EQ(state(), GameState::isGamePlay);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitsThatNeverCount,
                         ::testing::Values(NeverCase{"ListedInToIgnore", ModeType::EasyParking, true, false},
                                           NeverCase{"AfterTheVehicleParked", ModeType::HardParking, false, true},
                                           NeverCase{"CareerLevel", ModeType::Career, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag is the expected effect of pausing: the canvas goes off in a parking mode and stays as
// it was in a career level.
struct HudCase {
  const char* name;
  ModeType mode;
  bool hiddenInPause;
};
std::ostream& operator<<(std::ostream& os, const HudCase& c) { return os << c.name; }

class ParkingHud : public ParkingLevelTest, public ::testing::WithParamInterface<HudCase> {};

TEST_P(ParkingHud, FollowsThePlayStatesOnlyInParkingMode) {
  ASSERT_NO_FATAL_FAILURE(Open({.mode = GetParam().mode}));
  EXPECT_TRUE(canvas->enabled());
  game->pauseGame();
  // Pausing must switch the canvas off only where the flag says so; after resuming it must be on
  // in both modes.
  EXPECT_EQ(canvas->enabled(), !GetParam().hiddenInPause);
  game->pauseElements(2);  // resume
  EXPECT_TRUE(canvas->enabled());
}

INSTANTIATE_TEST_SUITE_P(Modes, ParkingHud,
                         ::testing::Values(HudCase{"HardParking", ModeType::HardParking, true},
                                           HudCase{"Career", ModeType::Career, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayParkAnimation, PlaysTheBobbingClipAtAQuarterSpeed) {
  TestWorld world;
  Animation* animation = nullptr;
  world.Build([&] {
    GameObject& marker = world.Create("BayMarker");
    animation = &marker.AddComponent<Animation>();
    // With automatic play off, the clip can only be running because the component under test
    // started it.
    animation->playAutomatically = false;
    animation->AddClip(std::make_shared<AnimationClip>("UpDownAnim", 2.0f, AnimationClip::WrapMode::Loop));
    marker.AddComponent<PlayParkAnimation>();
  });
  world.StepSeconds(1.0f);
  // Fatal on failure, because the lines below dereference the clip's state.
  ASSERT_TRUE(animation->IsPlaying("UpDownAnim"));
  EXPECT_FLOAT_EQ(animation->State("UpDownAnim")->speed, 0.25f);
  // One second at a quarter speed moves 0.25 s into the 2 s clip, well before it loops. The margin
  // of 0.02 allows for a few frames of delay at the start.
  EXPECT_NEAR(animation->State("UpDownAnim")->time, 0.25f, 0.02f);
}

}  // namespace
}  // namespace kerbside
