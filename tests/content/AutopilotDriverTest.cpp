// The autopilot in the real levels: it parks in each kind of destination from a start 20 m
// away at an angle until the level clears, refuses when there is nothing to drive, and
// clears every level that has a destination from its own spawn.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "content/AutopilotDriver.h"
#include "content/ContentData.h"
#include "content/GameContent.h"
#include "content/GameSceneTest.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/PlayerPrefsManager.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/Autopilot.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using GameState = GameControllerScript::GameState;

class AutopilotDriverTest : public GameSceneTest {
 protected:
  // Puts the player's car at a pose with no speed, as the scenario runner's place step does.
  VehicleController& Place(Vector3 at, float yaw) {
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    EXPECT_NE(car, nullptr);
    car->transform().SetPositionAndRotation(at, Quat::Euler(0.0f, yaw, 0.0f));
    car->rigidbody()->SetVelocity(Vec3::zero);
    car->rigidbody()->SetAngularVelocity(Vec3::zero);
    world.StepSeconds(0.2f);
    return *car;
  }

  // Lets the autopilot drive until the level is over; true when it was cleared.
  bool DriveUntilCleared(GameControllerScript& gc, float seconds = 100.0f) {
    const auto error = AutopilotDriver::DriveToDestination();
    EXPECT_FALSE(error.has_value()) << *error;
    if (error) return false;
    EXPECT_EQ(AutopilotDriver::State(), "driving");
    world.StepUntil([&] { return gc.state() == GameState::isLevelClear || gc.state() == GameState::isGameOver ||
                                 AutopilotDriver::State() == "gave up"; },
                    seconds);
    return gc.state() == GameState::isLevelClear;
  }

  int Hits() {
    ParkingLevelManager* parking = FindObjectOfType<ParkingLevelManager>();
    return parking ? parking->hitsCount : 0;
  }
};

TEST_F(AutopilotDriverTest, ParksInEachKindOfBayFromTwentyMetresAwayAtAnAngle) {
  const struct {
    const char* what;
    int level;
    Vector3 start;
    float yaw;
    const char* bay;
  } cases[] = {
      {"the precision bay", 0, {-426, 0, -289}, 30.0f, "the blue bay"},
      {"the hard-parking bay", 15, {-414, 0, 73}, 340.0f, "the parking spot"},
      {"a career destination with its precision bay", 9, {88, 0, -346}, 45.0f, "the blue bay"},
      {"a career level's five checkpoints, then its destination", 5, {-60, 0, -420}, 0.0f, "the green marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameControllerScript& gc = Play(c.level);
    Place(c.start, c.yaw);
    world.ClearLog();
    EXPECT_TRUE(DriveUntilCleared(gc));
    EXPECT_EQ(Hits(), 0);
    EXPECT_TRUE(world.LogContains(std::string("Autopilot: driving to ") + c.bay));
    EXPECT_TRUE(world.LogContains(std::string("Autopilot: parked in ") + c.bay));
    EXPECT_EQ(AutopilotDriver::State(), "parked");
    EXPECT_TRUE(PlayerPrefsManager::GetLevelCompleted(c.level));
  }
}

TEST_F(AutopilotDriverTest, BacksInWhereTheBayAsksForIt) {
  // Level 4's bay faces the start: parked facing the bay's way, the car has to back in, and
  // with the reverse check on, one that came in nose first would not count at all.
  {
    GameControllerScript& gc = Play(4);
    auto* bay = FindObjectOfType<ParkingPrecisionFinalDestination>();
    ASSERT_NE(bay, nullptr);
    bay->useReverseCheck = true;
    VehicleController& car = Place({-186, 0, -281}, 20.0f);
    EXPECT_TRUE(DriveUntilCleared(gc));
    EXPECT_LT(std::abs(Mathf::DeltaAngle(car.transform().eulerAngles().y, 180.0f)), 2.0f);
    EXPECT_TRUE(world.LogContains("Autopilot: driving to the blue bay (reverse)"));
  }
  // A plain destination that must be backed into, with no precision bay beside it.
  {
    GameControllerScript& gc = Play(9);
    auto* plain = FindObjectOfType<FinalDestination>();
    auto* bay = FindObjectOfType<ParkingPrecisionFinalDestination>();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(bay, nullptr);
    bay->gameObject().SetActive(false);
    plain->reverseParking = true;
    VehicleController& car = Place({114, 0, -344}, 300.0f);
    world.ClearLog();
    EXPECT_TRUE(DriveUntilCleared(gc));
    EXPECT_TRUE(world.LogContains("Autopilot: driving to the green marker (reverse)"));
    EXPECT_FALSE(world.LogContains("Reverse into the spot")) << "it never came in nose first";
    const float facing = car.transform().eulerAngles().y;
    EXPECT_GT(std::abs(Mathf::DeltaAngle(facing, plain->transform().eulerAngles().y)), 135.0f);
  }
}

TEST_F(AutopilotDriverTest, RefusesWithoutAVehicleOrADestination) {
  auto error = AutopilotDriver::DriveToDestination();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("no player vehicle"), std::string::npos) << *error;
  EXPECT_EQ(AutopilotDriver::State(), "off");
  AutopilotDriver::Off();  // nothing to switch off: no harm

  Play(ContentData::Levels().freeRoamLevel);
  ASSERT_NE(VehicleRegistry::ActivePlayerVehicle(), nullptr);
  error = AutopilotDriver::DriveToDestination();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("no destination"), std::string::npos) << *error;
  EXPECT_EQ(AutopilotDriver::State(), "off");
}

TEST_F(AutopilotDriverTest, OffLetsGoOfTheControls) {
  GameControllerScript& gc = Play(0);
  (void)gc;
  ASSERT_FALSE(AutopilotDriver::DriveToDestination().has_value());
  world.StepSeconds(3.0f);
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_GT(car->speed(), 1.0f) << "under way";
  AutopilotDriver::Off();
  EXPECT_EQ(AutopilotDriver::State(), "off");
  EXPECT_EQ(car->input().throttle, 0.0f);
  EXPECT_EQ(car->input().brake, 0.0f);
  EXPECT_EQ(car->input().steer, 0.0f);
  EXPECT_TRUE(world.LogContains("Autopilot: off"));
}

TEST_F(AutopilotDriverTest, GivesUpWithItsLogLineWhenTheBayCannotBeReached) {
  GameControllerScript& gc = Play(0);
  // A wall right round the bay.
  GameObject* wall = nullptr;
  world.Build([&] {
    wall = &GameObject::Create("Fence");
    wall->transform().SetPosition({-420, 1, -270});
    for (const auto& [x, z, w, d] : {std::array<float, 4>{0, -6, 14, 0.4f}, {0, 6, 14, 0.4f}, {-7, 0, 0.4f, 12},
                                     {7, 0, 0.4f, 12}}) {
      GameObject& side = GameObject::Create("Side", &wall->transform());
      side.transform().SetLocalPosition({x, 0, z});
      side.AddComponent<BoxCollider>().SetSize({w, 2, d});
    }
  });
  ASSERT_FALSE(AutopilotDriver::DriveToDestination().has_value());
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(car, nullptr);
  car->GetComponent<Autopilot>()->timeLimit = 6.0f;
  world.StepSeconds(7.0f);
  EXPECT_EQ(AutopilotDriver::State(), "gave up");
  EXPECT_TRUE(world.LogContains("Autopilot: gave up after 6 s: no way to the blue bay"));
  EXPECT_EQ(gc.state(), GameState::isGamePlay);
}

// Every level with a destination, from its spawn, as the demo and a designer would use it.
class AutopilotLevelTest : public AutopilotDriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotLevelTest, ClearsTheLevelFromItsSpawn) {
  const int level = GetParam();
  GameControllerScript& gc = Play(level);
  const double started = Time::time;
  EXPECT_TRUE(DriveUntilCleared(gc, 110.0f));
  EXPECT_EQ(Hits(), 0) << "not a scratch";
  RecordProperty("gameSeconds", std::to_string(Time::time - started));
}

std::vector<int> LevelsWithADestination() {
  std::vector<int> levels;
  for (const LevelEntry& e : ContentData::Levels().levels) {
    if (e.mode == ModeType::EasyParking || e.mode == ModeType::HardParking || e.mode == ModeType::Career) {
      levels.push_back(e.index);
    }
  }
  return levels;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotLevelTest, ::testing::ValuesIn(LevelsWithADestination()));

}  // namespace
}  // namespace kerbside

