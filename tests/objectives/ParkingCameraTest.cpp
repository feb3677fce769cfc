// The parking-assist view: attached to the spawned car 1 s after parking mode starts, shown
// while the proximity sensor on the car finds anything near, held open in a precision bay.

#include <gtest/gtest.h>

#include "ParkingLevelScene.h"
#include "core/OnPlayerTriggerEvent.h"
#include "objectives/ParkingPrecisionFinalDestination.h"

namespace kerbside {
namespace {

class ParkingCameraTest : public ParkingLevelTest {
 protected:
  // A 3 m high wall 10 m long along z, moved by its transform.
  GameObject& Wall(Vector3 at) {
    // The box is centred on its object, so raising it by half its height puts its foot at the
    // given point.
    GameObject& wall = world.Create("Wall");
    wall.transform().SetPosition(at + Vector3(0.0f, 1.5f, 0.0f));
    wall.AddComponent<BoxCollider>().SetSize(Vector3(0.4f, 3.0f, 10.0f));
    return wall;
  }
  // Moves in steps of 0.1 m with a frame after each, so physics sees the wall enter and leave the
  // sensor instead of jumping past it. MoveTowards does not overshoot, so the loop ends at the
  // target.
  void MoveWallToX(GameObject& wall, float x) {
    Transform& t = wall.transform();
    const Vector3 to(x, t.position().y, t.position().z);
    while (Vec3::Distance(t.position(), to) > 1e-3f) {
      t.SetPosition(Vec3::MoveTowards(t.position(), to, 0.1f));
      world.Step();
    }
  }
};

TEST_F(ParkingCameraTest, TheViewAndTheSensorRideOnTheCarOneSecondAfterTheModeStarts) {
  // Stops 0.1 s short of the attach; the 0.2 s below then crosses it. Open contains a fatal
  // assertion, which would only return from Open itself, so the macro is needed to end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(Open({.spawnYaw = 90.0f, .settle = 0.9f}));
  EXPECT_TRUE(cameraSystem->UseParkingMode);
  EXPECT_FALSE(cameraSystem->inititated);
  EXPECT_FALSE(ViewShown());
  world.StepSeconds(0.2f);
  ASSERT_TRUE(cameraSystem->inititated);

  Transform& carT = car->transform();
  // Later rotations are compared with the car's measured yaw, because the car may settle up to a
  // degree away from the spawn yaw.
  const float yaw = carT.eulerAngles().y;
  EXPECT_NEAR(Mathf::DeltaAngle(yaw, 90.0f), 0.0f, 1.0f);
  Transform& view = parkingView->transform();
  EXPECT_EQ(view.parent(), &carT);
  EXPECT_NEAR(Vec3::Distance(view.localPosition(), cameraSystem->positionOfCamera), 0.0f, 1e-4f);
  // Compared as whole rotations, since at a pitch of 90 degrees yaw and roll can no longer be told
  // apart.
  EXPECT_LT(Quat::Angle(view.rotation(), Quat::Euler(90.0f, yaw, 0.0f)), 0.5f);
  EXPECT_NEAR(view.forward().y, -1.0f, 1e-3f) << "looking straight down";
  Transform& sensorT = sensor->transform();
  EXPECT_EQ(sensorT.parent(), &carT);
  EXPECT_NEAR(Vec3::Distance(sensorT.localPosition(), cameraSystem->positionOfCollider), 0.0f, 1e-4f);
  EXPECT_LT(Quat::Angle(sensorT.rotation(), Quat::Euler(0.0f, yaw, 0.0f)), 0.5f);
  EXPECT_EQ(sensor->onEnterTrigger.listenerCount(), 1u);
  EXPECT_EQ(sensor->onExitTrigger.listenerCount(), 1u);
}

TEST_F(ParkingCameraTest, EnteringABayEarlyAttachesAtOnceAndTheLaterAttachAddsNoSecondHooks) {
  ASSERT_NO_FATAL_FAILURE(Open({.settle = 0.6f}));
  ASSERT_FALSE(cameraSystem->inititated);
  // Called about 0.4 s before the scheduled attach, so it has to attach the view itself. When the
  // schedule comes due, the listener counts must stay at one, or each wall would be handled twice.
  cameraSystem->ShowCameraParking();
  EXPECT_TRUE(cameraSystem->inititated);
  EXPECT_TRUE(ViewShown());
  EXPECT_EQ(parkingView->transform().parent(), &car->transform());
  world.StepSeconds(0.6f);  // past the scheduled attach
  EXPECT_EQ(sensor->onEnterTrigger.listenerCount(), 1u);
  EXPECT_EQ(sensor->onExitTrigger.listenerCount(), 1u);
}

TEST_F(ParkingCameraTest, AWallNearTheCarShowsTheViewUntilItLeavesUnlessTheCarIsInAPrecisionBay) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Freeze();
  GameObject& wall = Wall(Vector3(10.0f, 0.0f, 0.0f));
  world.Step();
  EXPECT_FALSE(ViewShown()) << "nothing near the car";

  // The sensor reaches 3 m to each side of the car. A wall 0.4 m thick centred at 2.6 spans 2.4 to
  // 2.8, fully inside it.
  MoveWallToX(wall, 2.6f);  // into the sensor, clear of the car's body
  EXPECT_TRUE(ViewShown());
  MoveWallToX(wall, 10.0f);
  EXPECT_FALSE(ViewShown());

  // A precision bay 20 m ahead whose one sensor the car never covers, so it never completes.
  GameObject& bay = world.Create("Bay");
  bay.transform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
  // Centred at ground level, a box 1.2 m high ends at 0.6, while the sensor's underside is about
  // 1.1 above the car's origin. The bay therefore cannot set off the proximity sensor.
  auto& bayBox = bay.AddComponent<BoxCollider>();
  bayBox.SetTrigger(true);
  bayBox.SetSize(Vector3(3.0f, 1.2f, 6.0f));  // low, under the proximity sensor
  GameObject& farSensor = world.Create("BaySensor");
  farSensor.transform().SetPosition(Vector3(0.0f, 0.0f, 100.0f));
  farSensor.AddComponent<BoxCollider>().SetTrigger(true);
  auto& precision = bay.AddComponent<ParkingPrecisionFinalDestination>();
  precision.levelManager = levelManager;
  precision.parkingLevelManager = parking;
  precision.parkingCameraSystem = cameraSystem;
  precision.allDetectors = {&farSensor.AddComponent<OnPlayerTriggerEvent>()};
  world.Step();

  // Placed level with the bay while still 10 m to the side, so that later only its sideways
  // movement brings it to the car.
  wall.transform().SetPosition(Vector3(10.0f, 1.5f, 20.0f));
  DriveToZ(20.0f);
  EXPECT_TRUE(cameraSystem->dontHideAuto);
  EXPECT_TRUE(ViewShown());
  MoveWallToX(wall, 2.6f);
  MoveWallToX(wall, 10.0f);
  EXPECT_TRUE(ViewShown()) << "held open while the car is in the bay";

  // Leaving the bay clears the flag but hides nothing. The view reacts to the sensor's exit event,
  // so the wall must come close and leave once more before it goes.
  DriveToZ(30.0f);  // out of the bay: the hold is released, the view stays for now
  EXPECT_FALSE(cameraSystem->dontHideAuto);
  EXPECT_TRUE(ViewShown());
  wall.transform().SetPosition(Vector3(10.0f, 1.5f, 30.0f));
  MoveWallToX(wall, 2.6f);
  MoveWallToX(wall, 10.0f);
  EXPECT_FALSE(ViewShown()) << "the next time nothing is near, it hides";
}

TEST(ParkingCameraSystem, WithoutAPlayerVehicleNothingIsAttached) {
  TestWorld world;
  ParkingCameraSystem* system = nullptr;
  world.Build([&] {
    system = &world.Create("ParkingCameraSystem").AddComponent<ParkingCameraSystem>();
    system->detectCamera = &world.Create("ParkingView").AddComponent<Camera>();
  });
  // Makes sure that the lookup finds no player vehicle, whatever was registered before.
  VehicleRegistry::DeregisterPlayerVehicle();
  system->InititateCameraSystem();
  // Runs past the 1 s delay, so that the attach has been attempted and has logged its reason.
  world.StepSeconds(1.1f);
  EXPECT_FALSE(system->inititated);
  EXPECT_TRUE(world.LogContains("no player vehicle"));
}

}  // namespace
}  // namespace kerbside
