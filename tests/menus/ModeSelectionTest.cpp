// Mode and level selection on the menu's level screen: what a fresh profile opens, modes
// opening as levels unlock and staying open, the lock hints, the level buttons' flags, and
// buttons and indices that must do nothing.

#include "core/PlayerPrefsManager.h"
#include "menus/LevelButton.h"
#include "menus/MenuWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"

namespace kerbside {
namespace {

// The helpers read what the player sees, a button's interactable flag or an active lock object,
// rather than the stored flags, so a test can set the flags and check the screen apart from them.
// Their arguments index the lists with no range check: modes run from 0 to 5, levels from 0 to 25.
class ModeSelectionTest : public MenuWorld {
 protected:
  // Shows the level screen, as the play button does (which raises the mode channel).
  void OpenLevelScreen() {
    Press("MenuCanvas/PlayScreen/Play");
    // A second frame after the one Press runs, so the assertions read the screen once the modes
    // have had time to react to the channel.
    world.Step();
  }
  bool ModeOpen(int m) const { return modes->ModesButtons[m].ModeButton->interactable; }
  bool ModeLockShown(int m) const { return modes->ModesButtons[m].modeLockObject->activeSelf(); }
  LevelButton& LevelButtonOf(int level) const { return *modes->levelButtons[level]; }
};

TEST_F(ModeSelectionTest, AFreshProfileOpensOnlyTheFirstModeAndLevel) {
  OpenLevelScreen();
  for (int m = 0; m < 6; ++m) {
    EXPECT_EQ(ModeOpen(m), m == 0) << m;
    EXPECT_EQ(ModeLockShown(m), m != 0) << m;
  }
  // Levels are numbered straight through all the modes, so one loop over 0 to 25 proves that no
  // later mode brings an open level of its own.
  for (int level = 0; level < 26; ++level) EXPECT_EQ(PlayerPrefsManager::GetLevelUnlocked(level), level == 0) << level;
  EXPECT_TRUE(Press("MenuCanvas/LevelScreen/Modes/EasyParking"));
  EXPECT_EQ(TextAt("MenuCanvas/LevelScreen/LevelPanel/Header"), "EasyParking");
  EXPECT_TRUE(Shown("MenuCanvas/LevelScreen/LevelPanel/EasyParkingLevels"));
  EXPECT_FALSE(Shown("MenuCanvas/LevelScreen/LevelPanel/CareerLevels"));
  EXPECT_TRUE(LevelButtonOf(0).theButton->interactable);
  EXPECT_FALSE(LevelButtonOf(1).theButton->interactable);
  EXPECT_TRUE(LevelButtonOf(1).lockImage->activeSelf());
  EXPECT_FALSE(LevelButtonOf(0).lockImage->activeSelf());
  // A locked mode's button cannot be pressed.
  EXPECT_FALSE(Press("MenuCanvas/LevelScreen/Modes/Career"));

  // The first mode stays open even if its stored flag were cleared.
  Prefs::SetInt("Mode_0_Unlocked", 0);
  // The flag is cleared while the screen is already up, so the test goes back and opens it again
  // to have the mode's state worked out anew.
  EXPECT_TRUE(Press("MenuCanvas/LevelScreen/Back"));
  OpenLevelScreen();
  EXPECT_TRUE(ModeOpen(0));
  EXPECT_FALSE(ModeLockShown(0));
}

TEST_F(ModeSelectionTest, AModeOpensWithItsTriggerLevelAndStaysOpen) {
  // Level 5 is both the trigger of mode 1 and its first level, so this single flag must be enough
  // to open the mode.
  PlayerPrefsManager::SetLevelUnlock(5);  // level 4 was cleared
  OpenLevelScreen();
  EXPECT_TRUE(ModeOpen(1));
  EXPECT_FALSE(ModeLockShown(1));
  EXPECT_EQ(Prefs::GetInt("Mode_1_Unlocked"), 1);
  EXPECT_FALSE(PlayerPrefsManager::GetLevelUnlocked(6)) << "only the mode's first level";
  EXPECT_EQ(modes->selectedMode.get(), &modes->ModesButtons[1].ModeButton->gameObject()) << "the last open mode pulses";

  // With the level's flag gone, the stored mode flag is the one thing left that can open mode 1,
  // and the reopened menu has to restore level 5 from it.
  Prefs::DeleteKey("Level_5_Unlocked");
  Reopen();
  EXPECT_TRUE(ModeOpen(1)) << "the stored mode flag keeps it open";
  EXPECT_TRUE(PlayerPrefsManager::GetLevelUnlocked(5)) << "and its first level with it";
  EXPECT_FALSE(ModeOpen(2));
}

TEST_F(ModeSelectionTest, TheEndlessDriveOpensAllItsLevelsAndTheModesAfterIt) {
  PlayerPrefsManager::SetLevelUnlock(18);  // level 17 was cleared
  OpenLevelScreen();
  EXPECT_TRUE(ModeOpen(3));
  for (int level = 20; level <= 23; ++level) EXPECT_TRUE(PlayerPrefsManager::GetLevelUnlocked(level)) << level;
  // On the same visit, level 20 opens free roam, whose level 24 opens online free roam.
  EXPECT_TRUE(ModeOpen(4));
  EXPECT_TRUE(ModeOpen(5));
  EXPECT_FALSE(ModeOpen(1)) << "modes open by their own trigger levels";
  // Level 19 lies between the trigger, 18, and the mode's first level, 20, and neither step
  // unlocks it.
  EXPECT_FALSE(PlayerPrefsManager::GetLevelUnlocked(19));
}

TEST_F(ModeSelectionTest, LockHintsNameTheLevelToCompleteAsTheScreenNumbersIt) {
  // Hints count levels from 1 within a mode. Career begins at level 5, so its Level 10 is level
  // 14; HardParking begins at 15, so its Level 3 is level 17, and clearing that unlocks 18. The
  // last three hints are alike because modes 4 and 5 open in the chain that mode 3 starts.
  const std::string hints[6] = {"Open from the start",
                                "Complete Level 5 of Mode EasyParking to Unlock",
                                "Complete Level 10 of Mode Career to Unlock",
                                "Complete Level 3 of Mode HardParking to Unlock",
                                "Complete Level 3 of Mode HardParking to Unlock",
                                "Complete Level 3 of Mode HardParking to Unlock"};
  for (int m = 0; m < 6; ++m) EXPECT_EQ(modes->ModesButtons[m].lockText->text, hints[m]) << m;
  // The level a hint names opens the mode when cleared: level 5 of EasyParking is level 4.
  EXPECT_EQ(modes->ModesButtons[1].levelUnlockValue->GetValue() - 1, 4);
}

TEST_F(ModeSelectionTest, LevelButtonsStoreTheFlagsTheirModeIsEnteredWith) {
  // Level 18 opens modes 3, 4 and 5 in a chain and level 5 opens mode 1, so each level in the
  // table below can be clicked.
  PlayerPrefsManager::SetLevelUnlock(18);
  PlayerPrefsManager::SetLevelUnlock(5);
  OpenLevelScreen();
  struct Case {
    int level;
    bool endless, freeRoam, multiplayer;
    const char* location;
  } cases[] = {{20, true, false, false, "Desert"}, {21, true, false, false, "Forest"},
               {24, false, true, false, nullptr},  {25, false, false, true, nullptr},
               {5, false, false, false, nullptr},  {0, false, false, false, nullptr}};
  for (const Case& c : cases) {
    // The click in the round before left the menu on the vehicle screen, so each case starts from
    // a newly loaded menu, with the fixture's pointers looked up again.
    Reopen();
    // Flags left from before must not carry over.
    PlayerPrefsManager::SetInfiniteDrive(true);
    PlayerPrefsManager::SetFreeRoam(true);
    PlayerPrefsManager::SetMultiplayer(true);
    // City is not among the expected locations, so a match below proves that the click wrote it.
    Prefs::SetString("InfiniteDriveLocation", "City");
    menu->playScreenOptions(4);
    LevelButtonOf(c.level).LevelClicked();
    EXPECT_EQ(PlayerPrefsManager::GetInfiniteDrive(), c.endless) << c.level;
    EXPECT_EQ(PlayerPrefsManager::IsFreeRoam(), c.freeRoam) << c.level;
    EXPECT_EQ(PlayerPrefsManager::IsMultiplayer(), c.multiplayer) << c.level;
    if (c.location) EXPECT_EQ(PlayerPrefsManager::GetInfiniteDriveLocation(), c.location);
    EXPECT_EQ(menu->state(), State::VehicleSelectionScreen) << c.level;
    EXPECT_EQ(PlayerPrefsManager::GetSelectedLevel(), c.level);
  }
}

TEST_F(ModeSelectionTest, ALockedLevelsButtonDoesNothing) {
  OpenLevelScreen();
  PlayerPrefsManager::SetSelectedLevel(0);
  // Calling the handler directly goes round the disabled button, so LevelClicked itself has to
  // refuse a locked level.
  LevelButtonOf(7).LevelClicked();
  EXPECT_EQ(menu->state(), State::LevelSelectionScreen);
  EXPECT_EQ(PlayerPrefsManager::GetSelectedLevel(), 0);
  EXPECT_NE(menu->selectedLevel, 7);
}

TEST_F(ModeSelectionTest, PlayEntersTheSelectedLevelWithoutStaleFlags) {
  PlayerPrefsManager::SetFreeRoam(true);
  PlayerPrefsManager::SetInfiniteDrive(true);
  OpenLevelScreen();
  EXPECT_TRUE(Press("MenuCanvas/LevelScreen/Modes/EasyParking"));
  // No level button is clicked here: the panel's Play takes the level already selected, which is 0
  // on a fresh profile.
  EXPECT_TRUE(Press("MenuCanvas/LevelScreen/LevelPanel/Play"));
  EXPECT_FALSE(PlayerPrefsManager::IsFreeRoam());
  EXPECT_FALSE(PlayerPrefsManager::GetInfiniteDrive());
  EXPECT_EQ(menu->state(), State::VehicleSelectionScreen);
  EXPECT_EQ(PlayerPrefsManager::GetSelectedLevel(), 0);
}

TEST_F(ModeSelectionTest, AModeNumberOutsideTheModesChangesNothing) {
  OpenLevelScreen();
  // One below the range, the first one past it and one far beyond. The log check below looks for
  // the 6, the boundary case.
  for (int bad : {-1, 6, 40}) modes->ModeButtonClick(bad);
  EXPECT_FALSE(Shown("MenuCanvas/LevelScreen/LevelPanel"));
  EXPECT_FALSE(modes->ModeUnlocked(9));
  EXPECT_TRUE(world.LogContains("no mode 6 among 6"));
  // Back closes the panel once a mode opened it.
  modes->ModeButtonClick(0);
  EXPECT_TRUE(Shown("MenuCanvas/LevelScreen/LevelPanel"));
  EXPECT_TRUE(Press("MenuCanvas/LevelScreen/LevelPanel/Close"));
  EXPECT_FALSE(Shown("MenuCanvas/LevelScreen/LevelPanel"));
}

TEST_F(ModeSelectionTest, TheSelectedLevelAndTheLastOpenModePulse) {
  PlayerPrefsManager::SetSelectedLevel(3);
  PlayerPrefsManager::SetSelectedLevel(300);  // a stale number: no level button pulses
  Reopen();
  EXPECT_EQ(modes->selectedLevel.get(), nullptr);
  PlayerPrefsManager::SetSelectedLevel(0);
  Reopen();
  ASSERT_NE(modes->selectedLevel.get(), nullptr);
  EXPECT_TRUE(Tweens::IsTweening(modes->selectedLevel->transform()));
  EXPECT_TRUE(Tweens::IsTweening(modes->selectedMode->transform()));
}

}  // namespace
}  // namespace kerbside
