// The main menu: screens and the back key, buying and driving from the showroom, prices,
// the rewarded video's payout, and the sound and music switches.

#include <climits>
#include <functional>

#include "ads/ZORAdCaller.h"
#include "core/PlayerPrefsManager.h"
#include "menus/MenuWorld.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {
namespace {

// Adds nothing to MenuWorld. Tests use Press where the button itself matters and call the menu's
// methods directly where they need an option that is hidden, repeated or out of range.
class MainMenuTest : public MenuWorld {};

TEST_F(MainMenuTest, AFirstStartWithoutCashGivesFiveThousand) {
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 5000);
  // Only the balance is removed and the rest of the store is kept, so a missing Cash key is enough
  // to bring the 5000 back.
  Prefs::DeleteKey("Cash");
  Reopen();
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 5000);
  EXPECT_EQ(TextAt("MenuCanvas/PlayScreen/Cash/Amount"), "5000");
  EXPECT_EQ(menu->state(), State::PlayScreen);
  EXPECT_EQ(PlayerPrefsManager::GetInfiniteDriveLocation(), "Snow");
  EXPECT_TRUE(world.LogContains("LoadingBanner")) << "the menu asks its ad manager for the banner";
  EXPECT_TRUE(world.LogContains("Analytics: Menu_S"));
}

TEST_F(MainMenuTest, BuyingWithExactlyThePriceLeavesNothingAndOwnsTheVehicle) {
  // The exact price of vehicle 1, which tests the edge of the comparison: equal cash is enough and
  // leaves 0.
  Prefs::SetInt("Cash", 4000);
  ToVehicleScreen(1);
  EXPECT_EQ(TextAt("MenuCanvas/VehicleScreen/VehicleName"), "Saloon");
  EXPECT_EQ(TextAt("MenuCanvas/VehicleScreen/Price/Amount"), "4000");
  EXPECT_TRUE(Shown("MenuCanvas/VehicleScreen/Buy"));
  EXPECT_FALSE(Shown("MenuCanvas/VehicleScreen/Garage"));
  EXPECT_TRUE(Press("MenuCanvas/VehicleScreen/Buy"));
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 0);
  EXPECT_TRUE(PlayerPrefsManager::GetUnlockedVehicle(1));
  EXPECT_FALSE(Shown("MenuCanvas/VehicleScreen/Buy"));
  EXPECT_TRUE(Shown("MenuCanvas/VehicleScreen/Garage"));
  EXPECT_EQ(TextAt("MenuCanvas/VehicleScreen/Cash/Amount"), "0");

  // A vehicle already owned is never paid for again.
  Prefs::SetInt("Cash", 9000);
  // Called directly because the Buy button is hidden by now. The 9000 would cover the price, so
  // only ownership can be what prevents the charge.
  menu->buyVehicle();
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 9000);
}

TEST_F(MainMenuTest, TooLittleCashShowsTheMessageForTenSeconds) {
  // One short of the price of 4000.
  Prefs::SetInt("Cash", 3999);
  ToVehicleScreen(1);
  menu->buyVehicle();
  world.Step();
  EXPECT_FALSE(PlayerPrefsManager::GetUnlockedVehicle(1));
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 3999);
  EXPECT_TRUE(Shown("MenuCanvas/VehicleScreen/Message"));
  EXPECT_EQ(TextAt("MenuCanvas/VehicleScreen/Message/Text"), menu->lessCashMessage);
  world.StepSeconds(9.5f);
  EXPECT_TRUE(Shown("MenuCanvas/VehicleScreen/Message"));
  // 9.5 s and 0.6 s make 10.1 s, just past the ten seconds for which the message stays.
  world.StepSeconds(0.6f);
  EXPECT_FALSE(Shown("MenuCanvas/VehicleScreen/Message"));
}

TEST_F(MainMenuTest, ThePriceFollowsTheMultiplier) {
  struct Case {
    bool stored;
    float multiple;
    int base;
    int price;
  } cases[] = {{false, 0.0f, 999, 999},   {true, 0.0f, 999, 999},     {true, 1.5f, 999, 1498},
               {true, 0.7f, 10000, 7000}, {true, -2.0f, 999, 999},    {true, 0.1f, 3, 0},
               {true, 1e30f, 20000, INT_MAX}, {true, 2.0f, 1500000000, INT_MAX}};
  // A missing, zero or negative multiplier leaves the base price. Otherwise the product loses its
  // fraction: 999 x 1.5 = 1498.5 gives 1498, and 3 x 0.1 gives 0. Products beyond int stop at
  // INT_MAX, as 1500000000 x 2 does. The 7000 for 0.7 depends on rounding: 0.7f lies slightly
  // below 0.7, so an unrounded product cut to a whole number would be 6999.
  for (const Case& c : cases) {
    if (c.stored) {
      Prefs::SetFloat("PriceMultiple", c.multiple);
    } else {
      // Removes what an earlier case stored; an absent key and a stored 0 are separate cases.
      Prefs::DeleteKey("PriceMultiple");
    }
    EXPECT_EQ(MainMenuScript::CurrentPrice(c.base), c.price) << c.multiple << " x " << c.base;
  }
}

TEST_F(MainMenuTest, DrivingALockedVehicleAsksToBuyItAndStays) {
  ToVehicleScreen(2);
  EXPECT_TRUE(Press("MenuCanvas/VehicleScreen/Drive"));
  // Leaves time for a load to begin, so that the count of zero below means something.
  world.StepSeconds(0.2f);
  EXPECT_EQ(menu->state(), State::VehicleSelectionScreen);
  EXPECT_TRUE(Shown("MenuCanvas/VehicleScreen/Message"));
  EXPECT_EQ(TextAt("MenuCanvas/VehicleScreen/Message/Text"), menu->selectVehicleMessage);
  EXPECT_EQ(levelSceneLoads, 0);
  // The garage is for vehicles the player owns too.
  menu->carSelectionOptions(4);
  world.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

TEST_F(MainMenuTest, PressingDriveTwiceStartsOneLoad) {
  ToVehicleScreen(0);
  // Option 1 drives, 0 goes back and 4 opens the garage. The first call moves the menu to its
  // loading state at once, and that state is what makes the following calls do nothing.
  menu->carSelectionOptions(1);
  menu->carSelectionOptions(1);
  menu->carSelectionOptions(0);  // and the back button too: ignored while loading
  menu->buyVehicle();
  EXPECT_EQ(menu->state(), State::LoadingScreen);
  EXPECT_TRUE(world.LogContains("vehicle screen option ignored while loading"));
  EXPECT_EQ(PlayerPrefsManager::GetSelectedVehicle(), 0);
  world.StepSeconds(0.3f);
  // The counter rises with each load of the level scene, so a second queued load would show here
  // even though the active scene would be the same.
  EXPECT_EQ(levelSceneLoads, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
  EXPECT_TRUE(world.LogContains("Analytics: Menu_C_0"));
}

TEST_F(MainMenuTest, TheGarageOptionWithoutAGarageSceneStaysInTheMenu) {
  // Vehicle 0 is owned, so the refusal below comes from the absent scene and not from the
  // ownership check.
  ToVehicleScreen(0);
  menu->carSelectionOptions(4);
  world.Step(2);
  EXPECT_EQ(menu->state(), State::VehicleSelectionScreen);
  EXPECT_FALSE(Shown("MenuCanvas/LoadingScreen"));
  EXPECT_TRUE(world.LogContains("the garage (scene 5) is not part of this build"));
}

TEST_F(MainMenuTest, TwoRewardCompletionsBeforeAFramePayOnce) {
  menu->CallVideoAds();
  AudioSource* own = menu->gameObject().GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(own->volume(), 0.0f);
  EXPECT_EQ(ZORAdCaller::lastAdLocation, AdLocation::MenuReward);
  // A completed video can be reported in two ways, by this flag and by the stored value 1. Both
  // are set before a frame passes, and the menu must treat them as one: 5000 + 2000 = 7000, not
  // 9000.
  ZORAdCaller::SetAdCompleteCall(AdType::Reward, true);
  Prefs::SetInt("RewardWacthed", 1);
  // The extra frames would expose a second payment. Both marks have to be cleared along with the
  // payout, or a later frame would find one and pay again.
  world.Step(3);
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 7000);
  EXPECT_FLOAT_EQ(own->volume(), 1.0f);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0);
  EXPECT_FALSE(ZORAdCaller::GetAdCompleteCall(AdType::Reward));
}

TEST_F(MainMenuTest, AFailedVideoBringsTheSoundBackAndPaysNothing) {
  menu->CallVideoAds();
  // A stored 2 reports a failed video. It restores the volume and is reset to 0 like a success,
  // but the cash stays at 5000.
  Prefs::SetInt("RewardWacthed", 2);
  world.Step(2);
  EXPECT_EQ(PlayerPrefsManager::GetCash(), 5000);
  EXPECT_FLOAT_EQ(menu->gameObject().GetComponent<AudioSource>()->volume(), 1.0f);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0);
}

TEST_F(MainMenuTest, WithoutNetworkTheRewardButtonShowsTheNoticeForTwoSeconds) {
  world.device().reachability = NetworkReachability::NotReachable;
  // Removed first, so that finding the key absent after the press proves that no ad request was
  // recorded.
  Prefs::DeleteKey("RewardAdCallDB");
  EXPECT_TRUE(Press("MenuCanvas/PlayScreen/RewardVideo"));
  EXPECT_TRUE(Shown("MenuCanvas/NoInternet"));
  EXPECT_FALSE(Prefs::HasKey("RewardAdCallDB")) << "no ad was asked for";
  world.StepSeconds(2.1f);
  EXPECT_FALSE(Shown("MenuCanvas/NoInternet"));
}

TEST_F(MainMenuTest, TheRewardLabelShowsWhatTheVideoPays) {
  EXPECT_EQ(TextAt("MenuCanvas/PlayScreen/RewardVideo/Label"), "+ 2000");
  Prefs::SetInt("RewardedAdMultiple", 3500);
  GameObject* label = GameObject::Find("MenuCanvas/PlayScreen/RewardVideo/Label");
  // Hiding and showing the label makes it read the stored amount again; with no amount stored it
  // showed 2000.
  label->SetActive(false);
  label->SetActive(true);
  EXPECT_EQ(TextAt("MenuCanvas/PlayScreen/RewardVideo/Label"), "+ 3500");
}

TEST_F(MainMenuTest, TheBackKeyOnEachScreen) {
  struct Case {
    const char* name;
    // The lambdas look up the menu when they are called, so they act on the one that Reopen has
    // just made and not on an earlier one.
    std::function<void()> open;
    State after;
    const char* shown;
  } cases[] = {
      {"settings", [&] { menu->playScreenOptions(2); }, State::PlayScreen, "MenuCanvas/PlayScreen"},
      {"levels", [&] { menu->playScreenOptions(4); }, State::PlayScreen, "MenuCanvas/PlayScreen"},
      {"vehicles", [&] { menu->playScreenOptions(4); menu->levelScreenOption(0); }, State::LevelSelectionScreen,
       "MenuCanvas/LevelScreen"},
  };
  for (const Case& c : cases) {
    // Starts each case from the play screen. The back key goes up one screen at a time, so from
    // the vehicles it leads to the levels and not straight to the play screen.
    Reopen();
    c.open();
    world.device().PressBackKey();
    world.Step(2);
    EXPECT_EQ(menu->state(), c.after) << c.name;
    EXPECT_TRUE(Shown(c.shown)) << c.name;
  }
  EXPECT_EQ(world.device().quitCount, 0);

  Reopen();
  ToVehicleScreen(0);
  menu->carSelectionOptions(1);
  world.device().PressBackKey();
  world.Step();
  EXPECT_EQ(menu->state(), State::LoadingScreen) << "nothing while loading";
  EXPECT_EQ(world.device().quitCount, 0);

  // A fresh menu is needed because the one before is still loading and ignores the back key.
  Reopen();
  world.device().PressBackKey();
  world.Step(2);
  EXPECT_EQ(world.device().quitCount, 1) << "the play screen quits";
}

TEST_F(MainMenuTest, ThePreselectedLevelStaysInsideTheLevelList) {
  struct Case {
    bool stored;
    int cleared;
    int selected;
  } cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 1, 0}, {true, 7, 6}, {true, 500, 25}};
  // The selection is the cleared count less one, held between 0 and 25: 7 gives 6, 0 and a missing
  // key give 0, and 500 gives the last entry, 25.
  for (const Case& c : cases) {
    if (c.stored) {
      Prefs::SetInt("LevelsCleared", c.cleared);
    } else {
      Prefs::DeleteKey("LevelsCleared");
    }
    Reopen();
    menu->playScreenOptions(4);
    EXPECT_EQ(menu->selectedLevel, c.selected) << c.cleared;
    menu->levelScreenOption(0);
    EXPECT_EQ(PlayerPrefsManager::GetSelectedLevel(), c.selected) << c.cleared;
    // The fallback of -9 lies outside the list, so a key that was never written cannot pass for a
    // selected level.
    EXPECT_EQ(Prefs::GetInt("LoadLevel", -9), c.selected) << c.cleared;
  }
}

// The arguments lie outside the screens' option ranges, and none of the three calls may move the
// menu off the play screen.
TEST_F(MainMenuTest, OptionsOutsideTheTablesAreLogged) {
  menu->playScreenOptions(9);
  menu->levelScreenOption(-1);
  menu->carSelectionOptions(5);
  EXPECT_TRUE(world.LogContains("Invalid argument in Play Screen Dialogue"));
  EXPECT_TRUE(world.LogContains("Invalid entry in level screen options"));
  EXPECT_EQ(menu->state(), State::PlayScreen);
}

// The two switches act at different places: sound sets the volume of the global listener to 0 or
// 1, while music stops its own source.
TEST_F(MainMenuTest, TheSwitchesStoreTheirFlagsAndActOnTheSound) {
  EXPECT_TRUE(PlayerPrefsManager::GetSound());
  AudioSource* music = menu->bgMusic.get();
  EXPECT_TRUE(music->isPlaying());
  menu->playScreenOptions(2);
  EXPECT_TRUE(Press("MenuCanvas/SettingsScreen/Sound"));
  EXPECT_FALSE(PlayerPrefsManager::GetSound());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_TRUE(Shown("MenuCanvas/SettingsScreen/Sound/SoundOff"));
  EXPECT_TRUE(Press("MenuCanvas/SettingsScreen/Music"));
  EXPECT_FALSE(PlayerPrefsManager::GetMusic());
  EXPECT_FALSE(music->isPlaying());
  // A missing flag counts as off, so the first toggle turns it on.
  Prefs::DeleteKey("Sound");
  menu->switchSoundStatus();
  EXPECT_TRUE(PlayerPrefsManager::GetSound());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_TRUE(Press("MenuCanvas/SettingsScreen/Back"));
  EXPECT_EQ(menu->state(), State::PlayScreen);
}

}  // namespace
}  // namespace kerbside
