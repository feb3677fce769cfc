// The level scene as the game builds it: opening a level, spawning the vehicle, clearing a
// precision bay and what the profile holds afterwards.

#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/PlayerPrefsManager.h"
#include "objectives/FinalDestination.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

class LevelSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;  // the counter lives for the process, as in a fresh launch
    RegisterGameContent(world.engine());
    Analytics::Initialise("test-key", "test-secret");
  }

  // Boots on a fresh profile, then opens `level` in the level scene and waits for play.
  GameControllerScript& Play(int level) {
    SceneManager::LoadScene(0);
    world.StepSeconds(0.3f);  // first-run profile, then the menu
    PlayerPrefsManager::SetSelectedLevel(level);
    SceneManager::LoadScene(2);
    world.StepSeconds(0.7f);
    GameControllerScript* gc = FindObjectOfType<GameControllerScript>();
    EXPECT_NE(gc, nullptr);
    return *gc;
  }

  // Puts the player's car at a pose with no speed, as the scenario runner's place step does.
  static void Place(VehicleController& car, const Transform& at) {
    car.transform().SetPositionAndRotation(at.position(), at.rotation());
    if (Rigidbody* body = car.rigidbody()) {
      body->SetVelocity(Vec3::zero);
      body->SetAngularVelocity(Vec3::zero);
    }
  }

  TestWorld world;
};

TEST_F(LevelSceneTest, OpeningALevelSpawnsTheVehicleAtItsStartAndStartsPlay) {
  GameControllerScript& gc = Play(0);
  EXPECT_EQ(gc.state(), GameControllerScript::GameState::isGamePlay);
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(car, nullptr);
  Level& level = *gc.level;
  EXPECT_EQ(level.gameObject().name(), "Level0");
  EXPECT_LT(Vec3::Distance(car->transform().position(), level.instantiationPoint->position()), 0.5f);
  EXPECT_FALSE(car->engineRunning());
}

TEST_F(LevelSceneTest, ParkingInThePrecisionBayClearsTheFirstLevel) {
  GameControllerScript& gc = Play(0);
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(car, nullptr);
  Place(*car, *gc.level->destinationPoint);
  ASSERT_TRUE(world.StepUntil([&] { return gc.state() == GameControllerScript::GameState::isLevelClear; }, 8.0f));
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 7000);
  EXPECT_EQ(Prefs::GetInt("Score"), 2000);
  EXPECT_TRUE(PlayerPrefsManager::GetLevelUnlocked(1));
  EXPECT_TRUE(PlayerPrefsManager::GetLevelCompleted(0));
  EXPECT_TRUE(world.LogContains("Analytics: C_L_0"));
  EXPECT_FALSE(Prefs::HasKey("LvlCompleteAdCallDB"));  // no interstitial on the first level of a run
}

TEST_F(LevelSceneTest, EachCareerLevelOpensWithItsOwnReverseParkingRule) {
  // Career 3 asks to back into its bay, Career 5 does not; all career levels share one trigger.
  struct Case {
    int level;
    bool reverse;
  };
  for (Case c : {Case{7, true}, Case{9, false}, Case{7, true}}) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    FinalDestination* plain = FindObjectOfType<FinalDestination>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->reverseParking, c.reverse);
  }
}

}  // namespace
}  // namespace kerbside
