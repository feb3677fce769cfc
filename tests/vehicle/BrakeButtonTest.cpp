// The brake pedal on a real car on flat ground: no effect at a crawl or with auto-reverse,
// a linear bleed of velocity above it, pinned at rest until released.

#include <gtest/gtest.h>

#include "PlayerCar.h"
#include "platform/ui/EventTrigger.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "vehicle/BrakeButton.h"

namespace kerbside {
namespace {

class BrakeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      car = &MakePlayerCar();
      GameObject& pedal = world.Create("BrakePedal");
      brake = &pedal.AddComponent<BrakeButton>();
      brake->multiplier = 5.0f;
      trigger = &pedal.AddComponent<EventTrigger>();
      trigger->onPointerDown.AddPersistent(*brake, "StartBrake");
      trigger->onPointerUp.AddPersistent(*brake, "EndBrake");
    });
    VehicleRegistry::RegisterPlayerVehicle(*car, true, true);
    VehicleSettings::Current().autoReverse = false;  // as the HUD's gear toggle leaves it
    world.StepSeconds(0.5f);
  }
  float SpeedMs() const { return glm::length(car->rigidbody()->velocity()); }
  void DriveUpTo(float kmh) {
    car->input().throttle = 1.0f;
    ASSERT_TRUE(world.StepUntil([&] { return car->speed() >= kmh; }, 10.0f));
    car->input().throttle = 0.0f;
  }

  TestWorld world;
  VehicleController* car = nullptr;
  BrakeButton* brake = nullptr;
  EventTrigger* trigger = nullptr;
};

TEST_F(BrakeButtonTest, AtTwoOrBelowThePedalLeavesTheCarAlone) {
  // Rolling at 1.8 km/h.
  car->rigidbody()->SetVelocity(car->transform().forward() * 0.5f);
  ASSERT_LE(car->speed(), 2.0f);
  trigger->PointerDown();
  EXPECT_EQ(brake->carCont.get(), car) << "the first press finds the player vehicle";
  EXPECT_EQ(brake->carBody.get(), car->rigidbody());
  EXPECT_FALSE(brake->hasBeenPressed);
  world.StepSeconds(0.1f);
  EXPECT_GT(SpeedMs(), 0.3f) << "not pinned";
}

TEST_F(BrakeButtonTest, WithAutoReverseOnThePedalDoesNothingEvenAtSpeed) {
  DriveUpTo(30.0f);
  VehicleSettings::Current().autoReverse = true;
  trigger->PointerDown();
  EXPECT_FALSE(brake->hasBeenPressed);
}

TEST_F(BrakeButtonTest, AboveTwoVelocityFallsLinearlyToZeroAndStaysThereUntilRelease) {
  DriveUpTo(40.0f);
  // How much the car slows by itself while coasting, to tell the pedal's share apart.
  const float before = SpeedMs();
  world.StepSeconds(0.5f);
  const float coasting = before - SpeedMs();
  ASSERT_LT(coasting, 1.0f);

  const float start = SpeedMs();
  trigger->PointerDown();
  ASSERT_TRUE(brake->hasBeenPressed);
  world.StepSeconds(0.5f);
  const float half = start - SpeedMs();
  world.StepSeconds(0.5f);
  const float full = start - SpeedMs();
  EXPECT_NEAR(half, 2.5f + coasting, 0.35f) << "5 m/s² for half a second";
  EXPECT_NEAR(full, 5.0f + 2.0f * coasting, 0.5f);

  ASSERT_TRUE(world.StepUntil([&] { return SpeedMs() < 0.05f; }, 5.0f));
  car->input().throttle = 1.0f;  // flooring it does not get the car going while held
  for (int i = 0; i < 60; ++i) {
    world.Step();
    EXPECT_LT(SpeedMs(), 0.15f);
  }

  trigger->PointerUp();
  EXPECT_FALSE(brake->hasBeenPressed);
  world.StepSeconds(1.5f);
  EXPECT_GT(car->speed(), 5.0f);
}

}  // namespace
}  // namespace kerbside
