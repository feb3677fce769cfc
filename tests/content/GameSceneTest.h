#pragma once
// The game's content on a test world: the scenes, templates and data registered, a fresh
// profile booted, and a level of the level scene opened with a chosen vehicle.

#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/PlayerPrefsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "support/TestWorld.h"

namespace kerbside {

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;  // the counter lives for the process, as in a fresh launch
    RegisterGameContent(world.engine());
    Analytics::Initialise("k", "s");
  }

  // Boots on a fresh profile, then opens `level` with `vehicle` and waits for play.
  GameControllerScript& Play(int level, int vehicle = 0) {
    SceneManager::LoadScene(0);
    world.StepSeconds(0.3f);
    PlayerPrefsManager::SetSelectedLevel(level);
    PlayerPrefsManager::SetSelectedVehicle(vehicle);
    SceneManager::LoadScene(2);
    world.StepSeconds(0.7f);
    GameControllerScript* gc = FindObjectOfType<GameControllerScript>();
    EXPECT_NE(gc, nullptr);
    return *gc;
  }

  TestWorld world;
};

}  // namespace kerbside
