// A vehicle's passenger paths: the fixed camera off at the start, fires on when asked, and
// the pre-seated passengers taken aboard once.

#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "traffic/VehicleWaypoints.h"
#include "traffic/WaypointMover.h"

namespace kerbside {
namespace {

class VehicleWaypointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      GameObject& car = GameObject::Create("Car");
      paths = &car.AddComponent<VehicleWaypoints>();
      paths->staticCam = Ref<GameObject>(GameObject::Create("StaticCam", &car.transform()));
      for (int i = 0; i < 2; ++i) {
        GameObject& fire = GameObject::Create("Fire", &car.transform());
        fire.SetActive(false);
        paths->fires.emplace_back(fire);
      }
      // Seated passengers: one with its walker on the object, one on a child, one without.
      GameObject& a = GameObject::Create("SeatA", &car.transform());
      a.AddComponent<WaypointMover>().SetEnabled(false);
      GameObject& b = GameObject::Create("SeatB", &car.transform());
      GameObject& body = GameObject::Create("Body", &b.transform());
      body.AddComponent<WaypointMover>().SetEnabled(false);
      body.SetActive(false);
      GameObject& empty = GameObject::Create("SeatC", &car.transform());
      paths->levelTwoPassengers = {Ref<GameObject>(a), Ref<GameObject>(b), Ref<GameObject>(empty)};
    });
    world.Step();
  }
  TestWorld world;
  VehicleWaypoints* paths = nullptr;
};

TEST_F(VehicleWaypointsTest, TheFixedCameraIsOffOnceItRunsAndFiresComeOnWhenAsked) {
  EXPECT_FALSE(paths->staticCam->activeSelf());
  EXPECT_FALSE(paths->fires[0]->activeSelf());
  paths->EnableFiresAndStop();
  EXPECT_TRUE(paths->fires[0]->activeSelf());
  EXPECT_TRUE(paths->fires[1]->activeSelf());
}

TEST_F(VehicleWaypointsTest, PreSeatedPassengersComeAboardOnce) {
  paths->AddLevelTwoPassengers();
  ASSERT_EQ(paths->vehiclePassengers.size(), 2u);
  EXPECT_EQ(paths->vehiclePassengers[0]->gameObject().name(), "SeatA");
  EXPECT_EQ(paths->vehiclePassengers[1]->gameObject().name(), "Body") << "found under an inactive child";
  // They got off at a stop; asking again brings nobody back.
  paths->vehiclePassengers.clear();
  paths->AddLevelTwoPassengers();
  EXPECT_TRUE(paths->vehiclePassengers.empty());
}

}  // namespace
}  // namespace kerbside
