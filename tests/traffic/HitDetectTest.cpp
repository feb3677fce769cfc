// The vehicle's collision reporter: at most one hit a second, parking hits only in the
// parking modes, traffic cars stopped rather than counted, luggage ignored.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "objectives/ParkingLevelScene.h"
#include "traffic/AITrafficSpline.h"
#include "traffic/hitDetect.h"

namespace kerbside {
namespace {

// A gap between two contacts and the number of hits that should come of it.
struct GapCase {
  const char* name;
  float seconds;  // between the starts of the two contacts
  int counted;
};
std::ostream& operator<<(std::ostream& os, const GapCase& c) { return os << c.name; }

class HitCooldown : public ParkingLevelTest, public ::testing::WithParamInterface<GapCase> {};

// The second cone stands seconds * speed beyond the first: 0.5 s at 4 m/s puts it at z = 8, and
// 1.25 s puts it at z = 11. The gap in space thus becomes the wanted gap in time.
TEST_P(HitCooldown, TwoObstaclesHitInQuickSuccessionCountOnce) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const float speed = 4.0f;
  Obstacle("ConeA", Vector3(0.0f, 0.0f, 6.0f));
  Obstacle("ConeB", Vector3(0.6f, 0.0f, 6.0f + GetParam().seconds * speed));
  Freeze();
  // The drive ends beyond the farther cone in both cases.
  DriveToZ(14.0f, speed);
  EXPECT_EQ(parking->hitsCount, GetParam().counted);
  EXPECT_EQ(hits->count(), GetParam().counted);
}

// Half a second lies within the one-second pause after a hit, so the second cone is not counted;
// 1.25 s lies outside it.
INSTANTIATE_TEST_SUITE_P(Gaps, HitCooldown,
                         ::testing::Values(GapCase{"HalfASecond", 0.5f, 1}, GapCase{"OneAndAQuarterSeconds", 1.25f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OtherCase {
  const char* name;
  const char* tag;
  // Whether the parent of the touched object carries an AITrafficSpline.
  bool splineCar;
  bool dontDetect;
  bool nextConeCounts;  // a cone touched 0.5 s later
};
std::ostream& operator<<(std::ostream& os, const OtherCase& c) { return os << c.name; }

class WhatIsNotAParkingHit : public ParkingLevelTest, public ::testing::WithParamInterface<OtherCase> {};

// The thing is touched first and a cone half a second later. Had the thing started the one-second
// pause, the cone would go uncounted, so the cone's count shows whether the reporter stayed ready.
TEST_P(WhatIsNotAParkingHit, IsNotCountedAndLeavesTheReporterReady) {
  const OtherCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open());
  reporter->dontDetect = c.dontDetect;
  GameObject& carrier = world.Create("TrafficCar");
  if (c.splineCar) carrier.AddComponent<AITrafficSpline>();
  Collider& thing = Obstacle("Thing", Vector3(0.0f, 0.0f, 6.0f));
  thing.gameObject().SetTag(c.tag);
  // The touched collider is a child, so the spline component sits on its parent and not on the
  // object that is hit.
  thing.transform().SetParent(&carrier.transform());
  Obstacle("Cone", Vector3(0.6f, 0.0f, 8.0f));
  Freeze();

  DriveToZ(4.5f);  // into the thing only
  EXPECT_EQ(parking->hitsCount, 0);
  // isCollided is static and so shared by the reporters; it must stay false after a contact that
  // is ignored.
  EXPECT_FALSE(hitDetect::isCollided);
  // With dontDetect set, the state of allowHit() is left unchecked.
  EXPECT_TRUE(reporter->allowHit() || c.dontDetect);
  DriveToZ(7.0f);  // and the cone half a second after the thing
  EXPECT_EQ(parking->hitsCount, c.nextConeCounts ? 1 : 0);
}

// Luggage and traffic, with or without a spline car, leave the cone to be counted. With reporting
// switched off the cone is ignored as well, hence the false in the last row.
INSTANTIATE_TEST_SUITE_P(Cases, WhatIsNotAParkingHit,
                         ::testing::Values(OtherCase{"Luggage", "Luggage", false, false, true},
                                           OtherCase{"SplineTrafficCar", "Traffic", true, false, true},
                                           OtherCase{"TrafficWithoutASplineCar", "Traffic", false, false, true},
                                           OtherCase{"ReportingSwitchedOff", "Untagged", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  ModeType mode;
  bool counted;
};
std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.name; }

class HitsByMode : public ParkingLevelTest, public ::testing::WithParamInterface<ModeCase> {};

// The mode decides only whether the manager hears of the hit. The collided flag and the one-second
// pause are expected in all four modes.
TEST_P(HitsByMode, ReachTheParkingManagerOnlyInTheParkingModesButPauseTheReporterInAll) {
  ASSERT_NO_FATAL_FAILURE(Open({.mode = GetParam().mode}));
  parking->isParkingMode = true;  // so only the reporter decides whether a hit arrives
  Obstacle("Cone", Vector3(0.0f, 0.0f, 6.0f));
  Freeze();
  // The car stops while still touching the cone and less than a second after the hit, so the flag
  // is set and the reporter is not ready.
  DriveToZ(4.0f);
  EXPECT_EQ(parking->hitsCount, GetParam().counted ? 1 : 0);
  EXPECT_TRUE(hitDetect::isCollided);
  EXPECT_FALSE(reporter->allowHit());
  DriveToZ(9.0f);  // out the far side of the cone
  EXPECT_FALSE(hitDetect::isCollided) << "cleared when the contact ends";
  EXPECT_TRUE(reporter->allowHit()) << "ready again a second after the hit";
}

INSTANTIATE_TEST_SUITE_P(Modes, HitsByMode,
                         ::testing::Values(ModeCase{"EasyParking", ModeType::EasyParking, true},
                                           ModeCase{"HardParking", ModeType::HardParking, true},
                                           ModeCase{"Career", ModeType::Career, false},
                                           ModeCase{"FreeRoam", ModeType::FreeRoam, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No parking scene is opened here, so nothing hands the reporter a gameplay controller. It must
// still register the hit without one.
TEST(HitDetectTest, AVehicleNeverGivenTheGameplayControllerReportsHitsAsOutsideParking) {
  TestWorld world;
  world.Build([] { MakeGround(); });
  VehicleController& car = MakeCar("Car");
  hitDetect& reporter = car.gameObject().AddComponent<hitDetect>();
  GameObject& wall = world.Create("Wall");
  wall.transform().SetPosition({0, 1, 6});
  wall.AddComponent<BoxCollider>().SetSize({6, 2, 1});
  world.Step();
  car.canControl = false;
  car.rigidbody()->SetVelocity({0, 0, 6});
  // The wall's near face is at z = 5.5, under a second away at 6 m/s. Stepping ends as soon as the
  // reporter stops accepting hits, while the contact is still on, so isCollided can be checked
  // next.
  EXPECT_TRUE(world.StepUntil([&] { return !reporter.allowHit(); }, 1.5f))
      << "the hit was reported, as in any mode but parking";
  EXPECT_TRUE(hitDetect::isCollided);
}

}  // namespace
}  // namespace kerbside
