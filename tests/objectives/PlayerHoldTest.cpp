// Holding and releasing the player's vehicle, and handing control to another vehicle.

#include <gtest/gtest.h>

#include "ParkingLevelScene.h"
#include "objectives/ShiftToCar.h"
#include "objectives/StopPlayer.h"

namespace kerbside {
namespace {

// Sets a car rolling in a test level, calls StopPlayer or ShiftToCar on it, and steps the world to
// just before and just after the moment something is due. Frozen() reads the kinematic flag of the
// car's body, and canControl tells whether the driver has the wheel. The level has to be open
// before a test touches car, so each test opens it inside ASSERT_NO_FATAL_FAILURE, which ends the
// test if opening fails. The second fixture adds a forklift and follows the registry's active
// player vehicle as it passes from one vehicle to the other.
class PlayerHoldTest : public ParkingLevelTest {
 protected:
  // Opens the level and gets the spawned car rolling forward under its own power.
  void OpenRolling(Options o = {}) {
    Open(o);
    stop = &world.Create("StopPlayer").AddComponent<StopPlayer>();
    car->StartEngine();
    car->input().throttle = 1.0f;
    world.StepSeconds(1.5f);
    car->input().throttle = 0.0f;
  }
  Transform& Target(Vector3 at, float yaw) {
    Transform& t = world.Create("Bay").transform();
    t.SetPosition(at);
    t.SetRotation(Quat::Euler(0.0f, yaw, 0.0f));
    return t;
  }
  bool Frozen() const { return car->rigidbody()->isKinematic(); }

  StopPlayer* stop = nullptr;
};

TEST_F(PlayerHoldTest, AKinematicFreezeHoldsTheCarWhereItIsAndReturnsControlAfterTheDelay) {
  ASSERT_NO_FATAL_FAILURE(OpenRolling());
  ASSERT_GT(car->speed(), 3.0f);
  car->canControl = false;  // taken away earlier, say by a cut scene
  stop->StopPlayerKinematic(3.0f);
  const Vector3 frozenAt = car->transform().position();

  // The release is due 3.0 s after the call: 2.9 s is just short of it, and the further 0.15 s
  // makes 3.05 s, just past it.
  world.StepSeconds(2.9f);
  EXPECT_TRUE(Frozen());
  EXPECT_LT(Vec3::Distance(car->transform().position(), frozenAt), 0.01f);
  EXPECT_FALSE(car->canControl);
  world.StepSeconds(0.15f);
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(car->canControl) << "the release gives control back whatever it was before";
}

TEST_F(PlayerHoldTest, OverlappingFreezesReleaseAtTheFirstScheduledTime) {
  ASSERT_NO_FATAL_FAILURE(OpenRolling());
  stop->StopPlayerKinematic(3.0f);
  world.StepSeconds(1.0f);
  stop->StopPlayerKinematic(3.0f);
  // This is 3.1 s after the first freeze and 2.1 s after the second, whose own release would come
  // at 4.0 s, so a free car here was let go by the first.
  world.StepSeconds(2.1f);
  EXPECT_FALSE(Frozen()) << "a later freeze does not cancel the earlier release";
}

TEST_F(PlayerHoldTest, SnappingOntoABayGlidesAndTurnsTheShortWayThenReleases) {
  ASSERT_NO_FATAL_FAILURE(Open({.spawnYaw = 10.0f}));
  auto& snap = world.Create("StopPlayer").AddComponent<StopPlayer>();
  // From yaw 10 to yaw 350 is 20 degrees through 0 but 340 degrees the other way. Halfway along,
  // the short turn is near 0 and the long one near 180.
  Transform& bay = Target(car->transform().position() + Vector3(1.0f, 0.0f, 3.0f), 350.0f);
  snap.StopPlayerKinematic(bay);
  EXPECT_TRUE(Frozen());

  world.StepSeconds(0.5f);
  const float midYaw = car->transform().eulerAngles().y;
  EXPECT_TRUE(midYaw < 10.0f || midYaw > 350.0f) << "through 0, not the long way round; yaw " << midYaw;
  // At 1.05 s the glide is over but the car is still held; the release is seen a second later, at
  // 2.05 s.
  world.StepSeconds(0.55f);
  EXPECT_LT(Vec3::Distance(car->transform().position(), bay.position()), 0.01f);
  EXPECT_LT(Quat::Angle(car->transform().rotation(), bay.rotation()), 0.5f);
  EXPECT_TRUE(Frozen());
  world.StepSeconds(1.0f);
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(car->canControl);
}

TEST_F(PlayerHoldTest, AStayingFreezeKeepsTheCarUntilSomethingReleasesIt) {
  ASSERT_NO_FATAL_FAILURE(OpenRolling());
  Transform& bay = Target(car->transform().position() + Vector3(0.0f, 0.0f, 2.0f), 0.0f);
  stop->StopPlayerStayKinematic(bay);
  world.StepSeconds(5.0f);
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(car->canControl);
  EXPECT_LT(Vec3::Distance(car->transform().position(), bay.position()), 0.01f);
  // Called by hand, the release acts inside the call, with no frame stepped.
  stop->NonKinematic();
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(car->canControl);
}

TEST_F(PlayerHoldTest, VelocityStopsAtOnceOrRunsDownOverTheGivenTime) {
  ASSERT_NO_FATAL_FAILURE(OpenRolling());
  stop->StopPlayerVelocity();
  EXPECT_LT(Vec3::Magnitude(car->rigidbody()->velocity()), 1e-4f);

  // The first stop took the speed but did not freeze the body, so the car can drive off again for
  // the second half.
  car->input().throttle = 1.0f;
  world.StepSeconds(1.5f);
  car->input().throttle = 0.0f;
  const float rolling = car->speed();
  ASSERT_GT(rolling, 3.0f);
  stop->StopPlayerVelocityInTime(1.0f);
  world.StepSeconds(0.3f);
  // The two bounds rule out both a sudden stop and no braking: from a speed of 4, the car must be
  // between 0.2 and 3.6 after 0.3 s.
  EXPECT_GT(car->speed(), 0.05f * rolling);
  EXPECT_LT(car->speed(), 0.9f * rolling);
  world.StepSeconds(0.75f);
  EXPECT_LT(car->speed(), 0.5f);
}

TEST_F(PlayerHoldTest, WithoutAPlayerVehicleItWarnsAndDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open());
  StopPlayer& s = world.Create("StopPlayer").AddComponent<StopPlayer>();
  VehicleRegistry::DeregisterPlayerVehicle();
  s.StopPlayerKinematic(3.0f);
  EXPECT_FALSE(Frozen());
  // No release may stay scheduled by name either, or it would fire later for a hold that never
  // began.
  EXPECT_FALSE(s.IsInvoking("NonKinematic"));
  EXPECT_TRUE(world.LogContains("StopPlayer.StopPlayerKinematic: there is no player vehicle"));
}

class ShiftToCarTest : public ParkingLevelTest {
 protected:
  void OpenWithForklift() {
    Open();
    world.Build([&] {
      GameObject& forklift = BuildParkingCar(Engine::Current().activeScene());
      forklift.SetName("Forklift");
      forklift.SetTag("Untagged");
      forklift.transform().SetPosition(Vector3(6.0f, 0.0f, 0.0f));
      other = forklift.GetComponent<VehicleController>();
      driverHud = &world.Create("PlayerDrivingHUD");
      shift = &forklift.AddComponent<ShiftToCar>();
      shift->carControllerV3 = other;
      shift->toCloseOnShift = {driverHud};
    });
    // After one frame the forklift must already be disabled and frozen, with the first car still
    // the active player vehicle.
    world.Step();
  }
  VehicleController* other = nullptr;
  GameObject* driverHud = nullptr;
  ShiftToCar* shift = nullptr;
};

TEST_F(ShiftToCarTest, TheOtherVehicleWaitsFrozenTakesTheWheelAndLeavesNoPlayerVehicleWhenDone) {
  ASSERT_NO_FATAL_FAILURE(OpenWithForklift());
  EXPECT_FALSE(other->enabled());
  EXPECT_TRUE(other->rigidbody()->isKinematic());
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), car);

  shift->Initiate();
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), other);
  EXPECT_TRUE(other->enabled());
  EXPECT_FALSE(other->rigidbody()->isKinematic());
  EXPECT_FALSE(driverHud->activeSelf());
  world.StepSeconds(0.5f);

  shift->CompleteTask();
  // The role is not handed back to the first car: the registry is left empty.
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr);
  EXPECT_FALSE(other->enabled());
  EXPECT_TRUE(other->rigidbody()->isKinematic());
  EXPECT_TRUE(driverHud->activeSelf());
}

}  // namespace
}  // namespace kerbside
