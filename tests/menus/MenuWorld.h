#pragma once
// The game's main menu as it opens after the boot scene on a fresh profile, with its
// menu, showroom catalogue and mode selection at hand, and helpers to press its buttons.

#include <gtest/gtest.h>

#include <string>

#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "menus/MainMenuScript.h"
#include "menus/ModeSelection.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "vehicle/VehicleDatabase.h"

namespace kerbside {

class MenuWorld : public ::testing::Test {
 protected:
  using State = MainMenuScript::MainMenuState;

  void SetUp() override {
    Constants::adsCounter = 0;
    RegisterGameContent(world.engine());
    Analytics::Initialise("test-key", "test-secret");
    SceneManager::AddSceneLoadedListener([this](Scene& scene, LoadSceneMode) {
      if (scene.buildIndex() == 2) ++levelSceneLoads;
    });
    SceneManager::LoadScene(0);
    world.StepSeconds(0.4f);  // the first-run profile, then the menu
    Find();
  }

  // Opens the menu again (a later visit).
  void Reopen() {
    SceneManager::LoadScene(1);
    world.Step(2);
    Find();
  }

  void Find() {
    menu = FindObjectOfType<MainMenuScript>();
    modes = FindObjectOfType<ModeSelection>();
    database = FindObjectOfType<VehicleDatabase>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(modes, nullptr);
    ASSERT_NE(database, nullptr);
  }

  // Clicks a button as a player would; false when it could not be reached.
  bool Press(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    Button* button = go ? go->GetComponent<Button>() : nullptr;
    EXPECT_NE(button, nullptr) << path;
    const bool reached = button && button->Click();
    world.Step();
    return reached;
  }

  static std::string TextAt(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    Text* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text at " + path + ">";
  }

  static bool Shown(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go && go->activeInHierarchy();
  }

  // The vehicle screen for the level the menu preselects, showing vehicle `vehicle`.
  void ToVehicleScreen(int vehicle = 0) {
    Press("MenuCanvas/PlayScreen/Play");
    menu->levelScreenOption(0);
    while (database->counter != vehicle) menu->carSelectionOptions(3);
    world.Step();
  }

  TestWorld world;
  MainMenuScript* menu = nullptr;
  ModeSelection* modes = nullptr;
  VehicleDatabase* database = nullptr;
  int levelSceneLoads = 0;
};

}  // namespace kerbside
