// The destination triggers and water: holding in the plain destination, reverse parking,
// the hard-parking bay, the four-sensor precision bay and driving into water.

#include <gtest/gtest.h>

#include "core/MiniLevelScene.h"
#include "core/PlayerPrefsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

using State = GameControllerScript::GameState;

class DestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;
    Analytics::Initialise("test-key", "test-secret");
    scene.modes = {ModeType::EasyParking, ModeType::Career, ModeType::HardParking};
    scene.Register(world);
  }

  // Opens a level, waits for play and returns the player's car, tagged as the game tags it.
  VehicleController& Play(int level) {
    PlayerPrefsManager::SetSelectedLevel(level);
    SceneManager::LoadScene(2);
    world.StepSeconds(0.7f);
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    EXPECT_NE(car, nullptr);
    car->gameObject().SetTag("Player");
    for (Collider* c : car->GetComponentsInChildren<Collider>(true)) c->gameObject().SetTag("Player");
    return *car;
  }

  // Moves the car (a teleport of its body) to a place and heading, at rest, and lets
  // physics see it there.
  void Put(VehicleController& car, const Vector3& at, float yaw) {
    car.transform().SetPositionAndRotation(at, Quat::Euler(0.0f, yaw, 0.0f));
    car.rigidbody()->SetVelocity(Vec3::zero);
    car.rigidbody()->SetAngularVelocity(Vec3::zero);
    world.Step(3);  // at least one physics step, where contacts begin
  }

  State state() const { return scene.gc->state(); }

  TestWorld world;
  MiniLevelScene scene;
};

TEST_F(DestinationTest, ThePlainDestinationNeedsAOneSecondHold) {
  VehicleController& car = Play(1);
  const Vector3 inside{0.0f, 0.0f, 60.0f}, outside{0.0f, 0.0f, 40.0f};
  Put(car, inside, 0.0f);
  EXPECT_TRUE(scene.plain->startTimer);
  EXPECT_TRUE(scene.gc->parkingBar->activeSelf());
  world.StepSeconds(0.85f);
  Put(car, outside, 0.0f);  // left after 0.9 s: the hold starts again
  EXPECT_FALSE(scene.plain->startTimer);
  EXPECT_EQ(scene.plain->timer, 0.0f);
  world.StepSeconds(3.0f);
  EXPECT_EQ(state(), State::isGamePlay);
  EXPECT_FALSE(scene.gc->parkingBar->activeSelf());

  Put(car, inside, 0.0f);
  world.StepSeconds(1.05f);
  EXPECT_TRUE(scene.plain->levelIsOver);
  EXPECT_EQ(scene.plain->Cam->priority, 20);
  EXPECT_EQ(state(), State::isGamePlay);  // the clear follows delaytime (2 s) later
  world.StepSeconds(1.9f);
  EXPECT_EQ(state(), State::isGamePlay);
  world.StepSeconds(0.2f);
  EXPECT_EQ(state(), State::isLevelClear);
}

TEST_F(DestinationTest, ReverseParkingAcceptsOnlyAVehicleBackingIn) {
  VehicleController& car = Play(1);
  scene.plain->reverseParking = true;
  // The trigger faces +z, so backing in means facing -z (yaw 180).
  Put(car, {0.0f, 0.0f, 60.0f}, 180.0f + 45.0f);
  EXPECT_FALSE(scene.plain->startTimer);
  EXPECT_TRUE(scene.gc->reverseIndication->activeSelf());
  world.StepSeconds(3.1f);
  EXPECT_FALSE(scene.gc->reverseIndication->activeSelf());
  Put(car, {0.0f, 0.0f, 40.0f}, 0.0f);
  Put(car, {0.0f, 0.0f, 60.0f}, 180.0f + 30.0f);
  EXPECT_TRUE(scene.plain->startTimer);
}

TEST_F(DestinationTest, TouchingTheHardParkingBayFreezesTheCarAndClearsFourSecondsLater) {
  VehicleController& car = Play(2);
  Put(car, MiniLevelScene::DestinationOf(2), 0.0f);
  EXPECT_TRUE(scene.hard->reached);
  EXPECT_TRUE(car.rigidbody()->isKinematic());
  EXPECT_TRUE(scene.parking->waitingForLevelComplete);
  world.StepSeconds(3.9f);
  EXPECT_EQ(state(), State::isGamePlay);
  world.StepSeconds(0.2f);
  EXPECT_EQ(state(), State::isLevelClear);
}

TEST_F(DestinationTest, ThePrecisionBayNeedsEverySensor) {
  VehicleController& car = Play(0);
  const Vector3 bay = MiniLevelScene::DestinationOf(0);
  // One sensor moved out from under where the car will stand: three covered never completes.
  Transform& sensor = scene.precision->allDetectors.back()->transform();
  const Vector3 home = sensor.localPosition();
  sensor.SetLocalPosition({6.0f, 0.3f, 0.0f});
  Put(car, bay, 0.0f);
  world.StepSeconds(1.0f);
  EXPECT_EQ(scene.precision->hitColsCount, 3);
  EXPECT_FALSE(scene.precision->reached);
  sensor.SetLocalPosition(home);  // slid back under the car
  world.Step(2);
  EXPECT_EQ(scene.precision->hitColsCount, 4);
  EXPECT_TRUE(scene.precision->reached);
  EXPECT_TRUE(scene.parking->waitingForLevelComplete);
  world.StepSeconds(4.1f);
  EXPECT_EQ(state(), State::isLevelClear);
}

TEST_F(DestinationTest, ThePrecisionBayWaitsForTheVehicleToStop) {
  VehicleController& car = Play(0);
  car.transform().SetPosition(MiniLevelScene::DestinationOf(0) + Vector3(0.0f, 0.0f, -0.3f));
  for (int i = 0; i < 30; ++i) {  // rolling at 3 km/h
    car.rigidbody()->SetVelocity({0.0f, 0.0f, 3.0f / 3.6f});
    world.Step();
    ASSERT_FALSE(scene.precision->reached) << "frame " << i;
  }
  EXPECT_FALSE(scene.precision->checkingSpeed);
  car.rigidbody()->SetVelocity(Vec3::zero);
  EXPECT_TRUE(world.StepUntil([&] { return scene.precision->reached; }, 2.0f));
}

TEST_F(DestinationTest, ThePrecisionBayWantsTheHeadingWithinFiveDegreesAcrossTheSeam) {
  struct Case {
    float bayYaw, carYaw;
    bool accepted;
  };
  for (Case c : {Case{0.0f, 3.0f, true}, Case{0.0f, 10.0f, false}, Case{1.0f, 359.0f, true},
                 Case{359.0f, 2.0f, true}, Case{90.0f, 84.0f, false}}) {
    VehicleController& car = Play(0);
    scene.precision->transform().SetEulerAngles({0.0f, c.bayYaw, 0.0f});
    Put(car, MiniLevelScene::DestinationOf(0), c.carYaw);
    world.StepSeconds(0.5f);
    EXPECT_EQ(scene.precision->reached, c.accepted) << c.bayYaw << " vs " << c.carYaw;
    EXPECT_EQ(scene.parking->precisionParking->activeSelf(), !c.accepted) << c.bayYaw << " vs " << c.carYaw;
  }
}

TEST_F(DestinationTest, FacingTheWrongWayWithTheReverseCheckLeavesTheSensorsDeaf) {
  VehicleController& car = Play(0);
  scene.precision->useReverseCheck = true;
  Put(car, MiniLevelScene::DestinationOf(0), 180.0f);
  world.StepSeconds(0.5f);
  EXPECT_EQ(scene.precision->hitColsCount, 0);
  EXPECT_FALSE(scene.precision->reached);
  EXPECT_TRUE(scene.gc->reverseIndication->activeSelf());
}

TEST_F(DestinationTest, WaterFailsTheLevelOnlyWhileItIsInPlay) {
  VehicleController& car = Play(1);
  Put(car, {0.0f, 0.0f, -60.0f}, 0.0f);
  EXPECT_TRUE(world.LogContains("collision with water"));
  EXPECT_EQ(state(), State::isGameOver);

  VehicleController& again = Play(1);
  scene.gc->LevelClear();
  Put(again, {0.0f, 0.0f, -60.0f}, 0.0f);
  EXPECT_EQ(state(), State::isLevelClear);
}

}  // namespace
}  // namespace kerbside
