// What each kind of tween animates: moves, rotations the short way, looking at a point,
// punches and shakes that end where they began, and values through a getter and setter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Starts tweens on a box in a small test world, steps that world by hand and compares the
// transform or a plain variable with the value the tween was given. Time passes only through
// world.Step, directly or by way of Run, so a tween does nothing until the test steps. Most checks
// step a little past the tween's duration and look at the end value; the punch, shake and rotation
// tests also watch the values on the way. The last two tests are about how the tween system gets
// into the engine rather than about values.
class TweensTest : public ::testing::Test {
 protected:
  // Declared before box and t because members are initialised in this order: box is created by the
  // world, and t refers into box.
  TestWorld world;
  GameObject& box = world.Create("Box");
  Transform& t = box.transform();

  // Turns seconds into whole steps at 90 a second; adding 0.5 before the cast rounds to the
  // nearest. Run(0.6f) gives 54 steps and Run(0.25f) gives 23, since 22.5 rounds up.
  void Run(float seconds) { world.Step(static_cast<int>(seconds * 90.0f + 0.5f)); }
};

TEST_F(TweensTest, MoveAndLocalMoveWorkInTheirOwnSpaces) {
  GameObject& parent = world.Create("Parent");
  // The parent's offset makes local and world positions differ by 100 along x, so a tween working
  // in the wrong space would miss by that much.
  parent.transform().SetPosition({100, 0, 0});
  t.SetParent(&parent.transform(), false);
  Tweens::LocalMove(t, {1, 2, 3}, 0.5f);
  Run(0.6f);
  EXPECT_NEAR(Vec3::Distance(t.localPosition(), {1, 2, 3}), 0.0f, 1e-4f);
  Tweens::Move(t, {0, 0, 0}, 0.5f);
  Run(0.6f);
  EXPECT_NEAR(Vec3::Distance(t.position(), {0, 0, 0}), 0.0f, 1e-3f);
  // World x is 0 under a parent at x = 100, so the local value has to be 0 - 100 = -100.
  EXPECT_NEAR(t.localPosition().x, -100.0f, 1e-3f);
}

// From yaw 350 to 10 is 20 degrees through 360 but 340 degrees the other way. The test measures
// the turn at each step, because the end angle alone would be the same for both ways.
TEST_F(TweensTest, RotateTurnsTheShortWayToTheEulerAngles) {
  t.SetEulerAngles({0, 350, 0});
  Tweens::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  float largestTurn = 0.0f;
  // 90 steps make up the 1 s duration; the 91st makes sure the tween has ended before the final
  // angle is read.
  for (int i = 0; i < 91; ++i) {
    world.Step();
    const float yaw = t.eulerAngles().y;
    // DeltaAngle gives the shortest signed difference, so a yaw of 5 counts as 15 degrees from 350
    // and not as 345. Going the long way round, this would climb towards 180.
    largestTurn = std::max(largestTurn, std::abs(Mathf::DeltaAngle(350.0f, yaw)));
  }
  EXPECT_NEAR(t.eulerAngles().y, 10.0f, 1e-2f);
  EXPECT_LE(largestTurn, 20.01f) << "went the long way round";
}

TEST_F(TweensTest, RotateToAQuaternionAndLocalRotate) {
  const Quaternion goal = Quat::Euler(30, 200, 10);
  Tweens::RotateQuaternion(t, goal, 0.5f);
  Run(0.6f);
  // Compares by the angle between the rotations, since a quaternion and its negative stand for the
  // same turn and comparing components could fail on a correct result.
  EXPECT_LT(Quat::Angle(t.rotation(), goal), 0.05f);
  // Starts from the orientation the first tween left. The box has no parent here, so its local
  // rotation is also its world rotation.
  Tweens::LocalRotate(t, {0, 90, 0}, 0.5f);
  Run(0.6f);
  EXPECT_LT(Quat::Angle(t.localRotation(), Quat::Euler(0, 90, 0)), 0.05f);
}

TEST_F(TweensTest, LookAtEndsFacingThePointWithTheGivenUp) {
  t.SetPosition({0, 1, 0});
  // The point is at the box's own height, so the direction is (10, 0, 10): a pure turn to yaw 45
  // that leaves the up axis upright. The angle checks ignore length, which is why (1, 0, 1) needs
  // no normalising.
  Tweens::LookAt(t, {10, 1, 10}, 1.0f, Vec3::up);
  Run(1.1f);
  EXPECT_NEAR(Vec3::Angle(t.forward(), Vector3(1, 0, 1)), 0.0f, 0.05f);
  EXPECT_NEAR(Vec3::Angle(t.up(), Vec3::up), 0.0f, 0.05f);
}

// With a scale of 2 and a punch of 0.5 the scale may move between 1.5 and 2.5. The test wants the
// first swing to come close to 2.5, the swing back to go below 1.7, and no step to fall under 1.5.
TEST_F(TweensTest, PunchScaleSwingsAroundTheScaleAndEndsOnIt) {
  t.SetLocalScale(Vector3(2.0f));
  Tweens::PunchScale(t, Vector3(0.5f), 1.0f, 10, 1.0f);
  // Both start outside the range the punch can reach, so the first step replaces them.
  float high = 0.0f, low = 10.0f;
  for (int i = 0; i < 91; ++i) {
    world.Step();
    high = std::max(high, t.localScale().x);
    low = std::min(low, t.localScale().x);
  }
  EXPECT_NEAR(high, 2.5f, 0.05f);
  EXPECT_LT(low, 1.7f) << "swings back past the start";
  EXPECT_GE(low, 1.5f - 1e-4f);
  // Exact on purpose: a punch must put back the scale it began with and leave no rounding residue,
  // or repeated punches would slowly change the size of the object.
  EXPECT_EQ(t.localScale(), Vector3(2.0f));
}

TEST_F(TweensTest, ShakeScaleStaysWithinItsStrengthFadesOutAndEndsOnTheScale) {
  // The hit marker of the parking levels: 2 s, strength 1, 10 shakes, randomness 45, fading.
  Tweens::ShakeScale(t, 2.0f, 1.0f, 10, 45.0f, true);
  // Largest offsets seen in the first and in the last half second; comparing them shows the
  // fading.
  float early = 0.0f, late = 0.0f;
  int moves = 0;
  Vector3 last = t.localScale();
  for (int i = 0; i < 181; ++i) {
    world.Step();
    const Vector3 off = t.localScale() - Vector3(1.0f);
    // The strength limits each axis on its own. The length of the whole offset may therefore
    // exceed 1, up to about 1.73 when the three axes are at their limit together.
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(off[a]), 1.0f + 1e-4f);
    const float size = Vec3::Magnitude(off);
    // At 90 steps a second, i < 45 is the first half second and i > 135 the last 45 of the 181
    // steps.
    if (i < 45) early = std::max(early, size);
    if (i > 135) late = std::max(late, size);
    if (t.localScale() != last) ++moves;
    last = t.localScale();
  }
  EXPECT_GT(early, 0.5f);
  EXPECT_LT(late, early * 0.5f) << "fading out";
  // Changes in more than 150 of the 181 steps mean the scale glides between shakes; jumping only
  // at each of the 10 shakes would give far fewer.
  EXPECT_GT(moves, 150);
  EXPECT_EQ(t.localScale(), Vector3(1.0f));
}

TEST_F(TweensTest, ShakeWithTheSameSeedShakesTheSameWay) {
  // Restarts from the same state for each seed: the generator is seeded before the shake starts
  // and the scale is put back to 1. The sample is taken after 20 steps, in the middle of the 1 s
  // shake, because at the end the offset would be gone.
  auto sample = [&](uint64_t seed) {
    Random::InitState(seed);
    t.SetLocalScale(Vector3(1.0f));
    Tweens::ShakeScale(t, 1.0f, 1.0f, 10, 90.0f, false);
    world.Step(20);
    Vector3 s = t.localScale();
    // Stops the unfinished shake so that it can't go on writing to the scale during the next
    // sample.
    Tweens::Kill(t);
    return s;
  };
  const Vector3 a = sample(7), b = sample(7), c = sample(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(TweensTest, ValueTweensThroughAGetterAndSetter) {
  // A rigid body's velocity brought to rest with the default ease.
  Vector3 velocity{0, 0, 20};
  // The lambdas hold references to local variables, so the tweens must be finished before the test
  // body returns; the runs below add up to more than their durations.
  Tween stop = Tweens::To<Vector3>(
      box, [&] { return velocity; }, [&](Vector3 v) { velocity = v; }, Vec3::zero, 2.0f);
  Run(1.0f);
  // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, which leaves 20 * 0.25 = 5.
  EXPECT_NEAR(velocity.z, 5.0f, 0.1f);  // out-quad: three quarters of the change at half time
  Run(1.1f);
  EXPECT_EQ(velocity, Vec3::zero);

  // A fill amount without an owning object.
  float fill = 0.0f;
  Tweens::To<float>([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  Run(0.25f);
  // 23 steps are about 0.256 s of 0.5 s, so the linear fill stands near 0.511; the tolerance
  // covers the rounding to whole steps.
  EXPECT_NEAR(fill, 0.5f, 0.02f);

  Color c = Color::Black();
  Tweens::To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color::White(), 0.5f).SetEase(Ease::Linear);
  Run(0.6f);
  EXPECT_EQ(c, Color::White());
  // The handle outlives its tween: after 2.1 s the 2 s tween has completed and the handle reports
  // it as inactive.
  EXPECT_FALSE(stop.IsActive());
}

TEST_F(TweensTest, TheTweenSystemJoinsTheEngineOnFirstUse) {
  // Has to come before any tween is started, since starting one is what adds the system.
  EXPECT_EQ(world.engine().FindSystem<TweenSystem>(), nullptr);
  Tweens::Scale(t, 2.0f, 0.1f);
  EXPECT_NE(world.engine().FindSystem<TweenSystem>(), nullptr);
  EXPECT_EQ(&TweenSystem::Get(), world.engine().FindSystem<TweenSystem>());
}

// A system that starts the first tween from inside its own frame call, as a trigger
// event raised during the physics step would.
class StartsATweenInItsStep : public EngineSystem {
 public:
  Transform* target = nullptr;
  // Sets the flag before starting the tween so that it starts once; otherwise each step would
  // start another move.
  void FixedStep(float) override {
    if (target && !started) {
      started = true;
      Tweens::Move(*target, {1, 0, 0}, 0.1f);
    }
  }
  bool started = false;
};

TEST_F(TweensTest, TheFirstTweenMayStartInsideAnotherSystemsFrameCall) {
  // No tween has run in this world yet, so the Move inside FixedStep also adds the tween system
  // while the engine is in the middle of calling its systems. The box reaching x = 1 shows that
  // the late system is stepped from then on.
  auto& system = world.engine().AddSystem<StartsATweenInItsStep>();
  system.target = &t;
  Run(0.3f);
  EXPECT_TRUE(system.started);
  EXPECT_NEAR(t.position().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace kerbside
