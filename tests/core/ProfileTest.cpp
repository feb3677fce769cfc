// The shared profile keys and the boot scene's first run.

#include <gtest/gtest.h>

#include "core/GameEventListener.h"
#include "core/PlayerPrefsManager.h"
#include "core/StartingScene.h"
#include "platform/engine/SceneManager.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using P = PlayerPrefsManager;

// Registers only a boot scene and an empty menu scene. Whatever the store holds after Boot was put
// there by the test or by the StartingScene component.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddScene(0, "Boot", [](Scene& scene) { scene.CreateObject("Boot").AddComponent<StartingScene>(); });
    world.AddScene(1, "MainMenu", [](Scene& scene) { scene.CreateObject("Menu"); });
  }
  void Boot() {
    SceneManager::LoadScene(0);
    world.Step();  // the boot scene is built at the end of this frame
  }
  // The lookup gives null until scene 1 is loaded, so this also tells a load still under way from
  // a finished one.
  bool MenuOpen() { return SceneManager::GetSceneByBuildIndex(1) != nullptr; }
  TestWorld world;
};

TEST_F(ProfileTest, FirstRunWritesExactlyTheDefaultsAndOpensTheMenuAfterATenthOfASecond) {
  Boot();
  // The whole store is compared, in key order, so an extra key fails the test just as a missing
  // one does.
  std::vector<std::pair<std::string, StoredValue>> expected = {
      {"Cash", {5000}}, {"FirstTime", {1}}, {"LevelsCleared", {1}}, {"Music", {1}}, {"Sound", {1}}, {"Vehicle 0", {1}}};
  EXPECT_EQ(world.store().Entries(), expected);
  world.StepSeconds(0.08f);
  EXPECT_FALSE(MenuOpen());
  world.StepSeconds(0.05f);  // due at 0.1 s; the asynchronous load lands a frame later
  world.Step(2);
  EXPECT_TRUE(MenuOpen());
}

TEST_F(ProfileTest, AStoreWithoutFirstTimeGetsTheDefaultsOverItsValuesAndKeepsTheRest) {
  Prefs::SetInt("Cash", 123);
  // This key is not among the defaults, so it must survive, while the 123 in Cash is replaced by
  // 5000.
  Prefs::SetInt("Level_4_Unlocked", 1);
  Boot();
  EXPECT_EQ(P::GetCash(), 5000);
  EXPECT_TRUE(P::GetLevelUnlocked(4));
}

TEST_F(ProfileTest, ASecondLaunchWritesNothingAndStillOpensTheMenu) {
  Prefs::SetInt("FirstTime", 1);
  Prefs::SetInt("Cash", 42);
  Boot();
  // Two entries are the two written above; had the defaults been written as well, the four other
  // keys would make it six.
  EXPECT_EQ(world.store().Entries().size(), 2u);
  EXPECT_EQ(P::GetCash(), 42);
  world.StepSeconds(0.2f);
  EXPECT_TRUE(MenuOpen());
}

TEST_F(ProfileTest, FirstRunRaisesItsChannelBeforeTheDefaultsLand) {
  auto channel = std::make_shared<GameEvent>("onFirstTimeMenuEnter");
  int cashSeen = -1;
  GameEventListener record(channel);
  record.RegisterSelf();
  // The fallback of -1 stands for a key that is not there yet, so a callback that runs before the
  // defaults are written reads -1, not 5000.
  record.AddTarget([&] { cashSeen = Prefs::GetInt("Cash", -1); });
  // Index 0 is registered again so that the boot component has its channel set when the scene is
  // built.
  world.AddScene(0, "Boot", [channel](Scene& scene) {
    scene.CreateObject("Boot").AddComponent<StartingScene>().onFirstTimeMenuEnter = channel;
  });
  Boot();
  EXPECT_EQ(cashSeen, -1);
  EXPECT_EQ(P::GetCash(), 5000);
}

TEST_F(ProfileTest, BooleansReadOnlyAStoredOne) {
  struct Case {
    const char* what;
    std::function<void()> write;
    bool expected;
  };
  std::vector<Case> cases = {
      {"absent", [] {}, false},
      {"1", [] { Prefs::SetInt("Level_5_Unlocked", 1); }, true},
      {"2", [] { Prefs::SetInt("Level_5_Unlocked", 2); }, false},
      {"0", [] { Prefs::SetInt("Level_5_Unlocked", 0); }, false},
      {"a string", [] { Prefs::SetString("Level_5_Unlocked", "1"); }, false},
  };
  for (const Case& c : cases) {
    // Clears the previous case's value, without which the cases would depend on their order.
    Prefs::DeleteAll();
    c.write();
    EXPECT_EQ(P::GetLevelUnlocked(5), c.expected) << c.what;
  }
  EXPECT_TRUE(P::GetBool("Absent", true));
  // The fallback counts only for an absent key: a stored 0 wins over a fallback of true.
  Prefs::SetInt("Present", 0);
  EXPECT_FALSE(P::GetBool("Present", true));
}

TEST_F(ProfileTest, KeysCashAndLocations) {
  P::SetLevelUnlock(12);
  P::SetUnlockedVehicle(3);
  P::SetModeUnlock(2);
  P::SetLevelComplete(0);
  EXPECT_EQ(Prefs::GetInt("Level_12_Unlocked"), 1);
  EXPECT_EQ(Prefs::GetInt("Vehicle 3"), 1);
  EXPECT_EQ(Prefs::GetInt("Mode_2_Unlocked"), 1);
  EXPECT_TRUE(P::GetLevelCompleted(0));

  Prefs::SetInt("Cash", 5000);
  // The amount is signed and the balance is not held at zero: 5000 - 7000 gives -2000.
  P::IncreaseCash(-7000);
  EXPECT_EQ(P::GetCash(), -2000);
  EXPECT_EQ(P::GetCashString(), "-2000");
  P::IncreaseScore(2000);
  EXPECT_EQ(Prefs::GetInt("Score"), 2000);

  EXPECT_EQ(P::GetInfiniteDriveLocation(), "");
  P::SetInfiniteDriveLocation(InfinteModeTracksType::City);
  EXPECT_EQ(Prefs::GetString("InfiniteDriveLocation"), "City");
  EXPECT_EQ(ToString(ModeType::HardParking), "HardParking");
  EXPECT_EQ(ToString(AdLocation::MenuTestDrive), "MenuTestDrive");
}

}  // namespace
}  // namespace kerbside
