// Driving a car on flat ground: throttle, speed in km/h, brakes, reverse, the control and
// engine switches, the delayed engine start, gears and steering.

#include <gtest/gtest.h>

#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "VehicleScene.h"

namespace kerbside {
namespace {

// Each test gets a fresh world with a ground slab and one car that has already settled, then
// mostly drives it through Hold, which writes the pedal and steering inputs and steps the
// simulation. Inputs keep their last value between calls, so a stage only ends a press by passing
// zero. Tests that need another gearbox or reverse behaviour write to the global VehicleSettings,
// which the car obeys without being told. Speeds come in two units: speed() is an unsigned km/h
// figure, forwardMs() a signed one in m/s.
class DrivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      MakeGround();
      car = &MakeCar();
    });
    world.StepSeconds(0.5f);  // settle on the suspension
  }
  Rigidbody& body() { return *car->rigidbody(); }
  // Projects the velocity on the car's nose, so driving backwards gives a negative value. speed()
  // cannot show that, being the length of the velocity.
  float forwardMs() { return glm::dot(body().velocity(), car->transform().forward()); }
  // Leaving out `steer` also straightens the wheels, since the default of zero is written like the
  // other inputs.
  void Hold(float throttle, float brake, float seconds, float steer = 0.0f) {
    car->input().throttle = throttle;
    car->input().brake = brake;
    car->input().steer = steer;
    world.StepSeconds(seconds);
  }

  TestWorld world;
  // Not owned: the object belongs to the world, so the pointer must not be used once a test has
  // destroyed the car.
  VehicleController* car = nullptr;
};

TEST_F(DrivingTest, SettlesOnItsWheelsAtRest) {
  for (const VehicleWheel& w : car->wheels) EXPECT_TRUE(w.grounded);
  EXPECT_LT(car->speed(), 0.1f);
  EXPECT_NEAR(car->transform().position().y, 0.0f, 0.05f) << "the loaded wheels sit where they were built";
  EXPECT_NEAR(Quat::Angle(car->transform().rotation(), Quat::identity), 0.0f, 1.0f);
}

TEST_F(DrivingTest, ThrottleAcceleratesAndSpeedIsReportedInKmh) {
  const float z0 = car->transform().position().z;
  Hold(1.0f, 0.0f, 1.0f);
  const float after1s = car->speed();
  Hold(1.0f, 0.0f, 2.0f);
  const float after3s = car->speed();
  EXPECT_GT(after1s, 5.0f);
  EXPECT_GT(after3s, after1s + 5.0f);
  // The length of the velocity in m/s times 3.6: 10 m/s reads as 36 km/h.
  EXPECT_NEAR(car->speed(), glm::length(body().velocity()) * 3.6f, 1e-3f);
  EXPECT_NEAR(car->forwardSpeed(), car->speed(), 0.5f) << "straight ahead";
  EXPECT_GT(car->transform().position().z, z0 + 10.0f);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.3f);
  EXPECT_EQ(car->direction(), 1);
  EXPECT_GE(car->currentGear(), 2) << "the automatic gearbox shifted up";
  EXPECT_GT(car->engineRPM(), car->minEngineRPM);
}

TEST_F(DrivingTest, BrakesBringItToAStop) {
  Hold(1.0f, 0.0f, 2.5f);
  // Without real speed first, a car that never moved would pass the stop check below.
  ASSERT_GT(car->speed(), 30.0f);
  VehicleSettings::Current().autoReverse = false;  // held brake must not turn into reverse
  Hold(0.0f, 1.0f, 3.0f);
  EXPECT_LT(car->speed(), 0.5f);
  // The pedal still counts as pressed at the end, so the car was held at rest rather than let go.
  EXPECT_GT(car->brakeInput(), 0.9f);
}

TEST_F(DrivingTest, ReleasingTheThrottleSlowsItDown) {
  Hold(1.0f, 0.0f, 2.0f);
  const float fast = car->speed();
  Hold(0.0f, 0.0f, 2.0f);
  EXPECT_LT(car->speed(), fast - 5.0f);
}

TEST_F(DrivingTest, HoldingTheBrakeAtAStandstillReversesWithAutoReverse) {
  Hold(0.0f, 1.0f, 2.0f);
  EXPECT_EQ(car->currentGear(), VehicleGearbox::kReverse);
  EXPECT_EQ(car->direction(), -1);
  EXPECT_EQ(car->GearLabel(), "R");
  // -1 m/s is 3.6 km/h backwards, beyond any leftover rocking on the suspension.
  EXPECT_LT(forwardMs(), -1.0f);
  // Throttle brakes while reversing, then takes first gear at a standstill.
  Hold(1.0f, 0.0f, 2.5f);
  EXPECT_EQ(car->currentGear(), 1);
  EXPECT_GT(forwardMs(), 0.5f);
}

TEST_F(DrivingTest, ReverseGearSelectedByHandDrivesBackwardsOnThrottle) {
  // Both passes use the same car, so each ends by braking to a stop and shifting to first, and
  // begins with a second on the brake.
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "semi-automatic" : "manual");
    VehicleSettings::Current().automaticGear = automatic;
    VehicleSettings::Current().autoReverse = false;
    Hold(0.0f, 1.0f, 1.0f);
    car->ShiftTo(VehicleGearbox::kReverse);
    // Half a second without pedals gives the requested shift time to finish before the label is
    // read.
    Hold(0.0f, 0.0f, 0.5f);
    EXPECT_EQ(car->GearLabel(), "R");
    Hold(1.0f, 0.0f, 1.5f);
    EXPECT_LT(forwardMs(), -1.0f);
    EXPECT_EQ(car->direction(), -1);
    Hold(0.0f, 1.0f, 2.0f);
    EXPECT_EQ(car->currentGear(), VehicleGearbox::kReverse) << "no auto-reverse: stays in reverse";
    car->ShiftTo(1);
  }
}

TEST_F(DrivingTest, ManualGearboxStaysInTheGearItIsIn) {
  // The change comes after the car was built and settled, so the mode has to follow the settings
  // live.
  VehicleSettings::Current().automaticGear = false;
  EXPECT_EQ(car->gearboxMode(), GearboxMode::Manual);
  EXPECT_EQ(car->GearLabel(), "N");
  Hold(1.0f, 0.0f, 1.0f);
  EXPECT_LT(car->speed(), 1.0f) << "neutral: the engine revs, nothing moves";
  // One step up from neutral is first gear.
  car->ShiftUp();
  Hold(1.0f, 0.0f, 3.0f);
  EXPECT_EQ(car->currentGear(), 1);
  EXPECT_GT(car->speed(), 10.0f);
  EXPECT_LE(car->speed(), car->stats.maxSpeed * VehicleGearbox::TopSpeedShare(1) + 1.0f)
      << "the rev limiter holds first gear at its top speed";
}

TEST_F(DrivingTest, NothingHappensWithoutControlOrWithTheEngineOff) {
  struct Case {
    const char* what;
    bool canControl;
    bool engine;
  };
  for (const Case& c : {Case{"no control", false, true}, Case{"engine off", true, false}}) {
    SCOPED_TRACE(c.what);
    // Both switches are written on each pass because the car is reused: the second pass must give
    // back the control that the first took away.
    car->canControl = c.canControl;
    if (c.engine) {
      car->StartEngine();
    } else {
      car->StopEngine();
    }
    const Vector3 start = car->transform().position();
    // Full throttle and full steering, so that either of them getting through would move the car.
    Hold(1.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_LT(car->speed(), 0.5f);
    EXPECT_LT(Vec3::Distance(car->transform().position(), start), 0.1f);
    // Hold has set input().throttle to 1; throttleInput() is what the controller made of it, and
    // that must be zero.
    EXPECT_EQ(car->throttleInput(), 0.0f);
  }
  car->canControl = true;
  car->StartEngine();
  Hold(1.0f, 0.0f, 1.0f);
  EXPECT_GT(car->speed(), 5.0f) << "control and engine back: it drives";
}

TEST_F(DrivingTest, TheDelayedEngineStartRunsTheEngineAfterTheDelay) {
  car->StopEngine();
  car->engineStartDelay = 1.0f;
  car->StartEngineWithDelay();
  EXPECT_FALSE(car->engineRunning());
  EXPECT_TRUE(car->engineStarting());
  // The two waits straddle the one-second delay: at 0.8 s the engine is still off, at 0.8 + 0.4 =
  // 1.2 s it runs.
  Hold(1.0f, 0.0f, 0.8f);
  EXPECT_FALSE(car->engineRunning());
  EXPECT_LT(car->speed(), 0.5f);
  Hold(1.0f, 0.0f, 0.4f);
  EXPECT_TRUE(car->engineRunning());
  EXPECT_FALSE(car->engineStarting());
  Hold(1.0f, 0.0f, 1.0f);
  EXPECT_GT(car->speed(), 3.0f);
}

TEST_F(DrivingTest, StoppingTheEngineDuringTheDelayCallsTheStartOff) {
  car->StopEngine();
  // The delay keeps its default here. The 1.5 s wait after the second stop must outlast what is
  // left of it, or the check would prove nothing.
  car->StartEngineWithDelay();
  world.StepSeconds(0.3f);
  car->StopEngine();
  world.StepSeconds(1.5f);
  EXPECT_FALSE(car->engineRunning());
}

TEST_F(DrivingTest, ADelayedStartRunOnAnotherBehaviourOutlivesADestroyedCar) {
  // An empty behaviour that only hosts the coroutine, so destroying the car does not end the
  // routine with it.
  struct Starter : Behaviour {};
  auto& starter = world.Create("Controller").AddComponent<Starter>();
  car->StopEngine();
  starter.StartCoroutine(car->StartEngineDelayed());
  Destroy(car->gameObject());
  world.StepSeconds(1.5f);  // the routine wakes up and finds the car gone
  // There is no value to compare: the test passes if the resumed routine gets through without
  // touching the destroyed car.
  SUCCEED();
}

TEST_F(DrivingTest, SteeringRightTurnsRight) {
  // Speed is built up in a straight line first, as steering turns a car only while it rolls.
  Hold(1.0f, 0.0f, 1.5f);
  Hold(0.5f, 0.0f, 1.5f, 1.0f);
  EXPECT_GT(car->transform().position().x, 1.0f);
  EXPECT_GT(car->steerAngle(), 5.0f);
  const float yaw = car->transform().eulerAngles().y;
  EXPECT_GT(yaw, 10.0f);
  // A small left turn may be reported as 350 degrees instead of -10, which would pass the lower
  // bound; this limit rules it out.
  EXPECT_LT(yaw, 180.0f);
}

TEST_F(DrivingTest, AKinematicCarIsFrozenAndItsWheelsFollowWhenItIsMoved) {
  body().SetKinematic(true);
  car->transform().SetPosition(Vector3(5.0f, 0.0f, 5.0f));
  Hold(1.0f, 0.0f, 0.5f);
  EXPECT_NEAR(car->transform().position().x, 5.0f, 1e-4f);
  Transform* fl = car->Wheel(WheelAxle::Front, true)->model.get();
  // The front left wheel is built at x -0.8, z 1.35 from the car, so a car at (5, 0, 5) puts it at
  // 5 - 0.8 = 4.2 and 5 + 1.35 = 6.35.
  EXPECT_NEAR(fl->position().x, 4.2f, 0.05f);
  EXPECT_NEAR(fl->position().z, 6.35f, 0.05f);
  body().SetKinematic(false);
  Hold(1.0f, 0.0f, 1.0f);
  EXPECT_GT(car->speed(), 5.0f);
}

TEST_F(DrivingTest, TooFewWheelsIsReportedOnce) {
  VehicleController* bike = nullptr;
  world.Build([&] { bike = &MakeCar("Bike", Vector3(10, 0, 0)); });
  // Cut down after the car was built, so the controller has to notice the count while the world
  // steps.
  bike->wheels.resize(2);
  world.StepSeconds(0.2f);
  int reports = 0;
  // Each matching line adds one, so a report repeated on later steps would push the count past 1.
  for (const std::string& line : world.Log()) reports += line.find("needs four wheels or more") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace kerbside
