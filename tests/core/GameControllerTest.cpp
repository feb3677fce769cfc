// The gameplay controller: play states, level ends and what they store, the dialog
// buttons, rewarded videos, spawning and the interstitial pacing.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ads/ZORAdCaller.h"
#include "core/GameEventListener.h"
#include "core/MiniLevelScene.h"
#include "core/PlayerPrefsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

using State = GameControllerScript::GameState;
using P = PlayerPrefsManager;

// Drives the gameplay controller through whole levels in a small scene and reads the results from
// stored preferences, dialogs, channels and the log. A test opens a level, waits until play
// begins, calls the methods that buttons and triggers would call, and checks that state and money
// agree. The stored level, cash and ad flags are shared between the controller and the test, so
// they must be set before the step that reads them. Many cases try to end a level twice, since a
// second end would pay again.
class GameControllerTest : public ::testing::Test {
 protected:
  // The ad counter and last ad location are static and would carry over from an earlier test,
  // shifting the interstitial pacing. The modes are filled in before the scene is registered, and
  // the free-roam index has to match the position of FreeRoam in that list.
  void SetUp() override {
    Constants::adsCounter = 0;
    ZORAdCaller::lastAdLocation = AdLocation::MainMenu;
    Analytics::Initialise("test-key", "test-secret");
    scene.modes = {ModeType::EasyParking, ModeType::Career, ModeType::HardParking, ModeType::FreeRoam,
                   ModeType::Multiplayer};
    scene.freeRoamIndex = 3;
    scene.Register(world);
    // The first-run profile the boot scene writes.
    Prefs::SetInt("FirstTime", 1);
    Prefs::SetInt("Cash", 5000);
    Prefs::SetInt("Vehicle 0", 1);
  }

  // The level must be stored before the scene loads, because the controller picks it up while
  // opening. Another call builds a new controller, so references from an earlier call should not
  // be used after it.
  GameControllerScript& Open(int level) {
    P::SetSelectedLevel(level);
    SceneManager::LoadScene(2);
    world.Step();  // built at the end of this frame
    return *scene.gc;
  }
  // Play begins half a second after opening. The extra tenth keeps the wait clear of frame
  // rounding.
  void UntilPlay() { world.StepSeconds(0.6f); }
  // In these tests build index 1 is the menu, 2 the level scene and 3 the environment.
  static bool LoadPending(int index) { return SceneManager::GetSceneByBuildIndex(index) != nullptr; }

  TestWorld world;
  MiniLevelScene scene;
};

TEST_F(GameControllerTest, ALevelStartsLoadingAndPlaysHalfASecondLater) {
  GameControllerScript& gc = Open(1);
  EXPECT_EQ(gc.state(), State::isLoading);
  EXPECT_TRUE(gc.loadingScreen->activeSelf());
  // Stored levels count from zero and so does the analytics name, while the label adds one: level
  // 1 shows as "Level 2" and is logged as S_L_1.
  EXPECT_EQ(gc.levelNumber->text, "Level 2");
  EXPECT_TRUE(world.LogContains("Analytics: S_L_1"));
  EXPECT_EQ(Time::targetFrameRate, 90);
  world.StepSeconds(0.4f);
  EXPECT_EQ(gc.state(), State::isLoading);
  world.StepSeconds(0.2f);
  EXPECT_EQ(gc.state(), State::isGamePlay);
  EXPECT_FALSE(gc.loadingScreen->activeSelf());
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(Prefs::GetInt("Pause", -1), 0);
  // The career level asked for the environment scene on top.
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(3), nullptr);
}

TEST_F(GameControllerTest, TheFirstClearOnAFreshProfilePaysUnlocksAndAsksForNoInterstitial) {
  GameControllerScript& gc = Open(0);
  UntilPlay();
  int cleared = 0;
  GameEventListener record(scene.onLevelClear);
  // Registered before the clear, because a raise that happens earlier would not be counted.
  record.RegisterSelf();
  record.AddTarget([&] { ++cleared; });
  gc.LevelClear();
  EXPECT_EQ(gc.state(), State::isLevelClear);
  // The clear pays 2000 on top of the 5000 from SetUp. The score starts empty and so holds just
  // the 2000, while the dialog label shows the whole balance, not the reward.
  EXPECT_EQ(P::GetCash(), 7000);
  EXPECT_EQ(Prefs::GetInt("Score"), 2000);
  EXPECT_TRUE(P::GetLevelUnlocked(1));
  EXPECT_TRUE(P::GetLevelCompleted(0));
  EXPECT_EQ(gc.levelClearScore->text, "7000");
  EXPECT_TRUE(world.LogContains("Analytics: C_L_0"));
  EXPECT_FALSE(world.LogContains("Showing Adssssss"));
  EXPECT_TRUE(gc.levelClearDialogue->activeSelf());
  EXPECT_EQ(cleared, 1);

  // A second end of the same level changes nothing.
  gc.LevelClear();
  gc.LevelFailed();
  EXPECT_EQ(P::GetCash(), 7000);
  EXPECT_EQ(gc.state(), State::isLevelClear);
  EXPECT_FALSE(gc.gameOverDialogue->activeSelf());
  EXPECT_EQ(cleared, 1);
}

TEST_F(GameControllerTest, TheDoubleRewardVideoPaysOnceAndLeavingAsksForNoInterstitial) {
  GameControllerScript& gc = Open(0);
  UntilPlay();
  gc.LevelClear();
  // This only asks for the video. The money comes on a later step, when the controller finds the
  // flag set to 1: 7000 + 2000 = 9000. It then writes 0 back, so further frames do not pay again.
  // The key's spelling is shared with the code that reads it and must match exactly.
  gc.DoubleReward();
  EXPECT_TRUE(world.LogContains("Cash is added"));
  EXPECT_EQ(ZORAdCaller::lastAdLocation, AdLocation::LevelClearReward);
  Prefs::SetInt("RewardWacthed", 1);  // the ad manager's hand-over
  world.Step();
  EXPECT_EQ(P::GetCash(), 9000);
  EXPECT_FALSE(gc.doubleRewardButton->activeSelf());
  EXPECT_EQ(gc.levelClearScore->text, "9000");
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0);
  world.Step(3);
  EXPECT_EQ(P::GetCash(), 9000);  // consumed once

  Constants::adsCounter = 5;  // even when the pacing would allow one
  gc.levelClearMenu(0);
  EXPECT_FALSE(world.LogContains("Showing Adssssss"));
  EXPECT_EQ(gc.state(), State::isLoading);
}

TEST_F(GameControllerTest, WithoutNetworkTheRewardOffersShowANoticeForTwoSeconds) {
  GameControllerScript& gc = Open(0);
  UntilPlay();
  world.device().reachability = NetworkReachability::NotReachable;
  gc.DoubleReward();
  EXPECT_TRUE(gc.NoInternetCanvas->activeSelf());
  // The missing key shows that the offer stopped before any ad request was recorded.
  EXPECT_FALSE(Prefs::HasKey("RewardAdCallDB"));
  world.StepSeconds(2.1f);
  EXPECT_FALSE(gc.NoInternetCanvas->activeSelf());
}

TEST_F(GameControllerTest, ASkipLevelVideoClearsTheLevel) {
  GameControllerScript& gc = Open(2);
  UntilPlay();
  gc.CallSkipLevelAd();
  // Stands for the finished video. The next step sees the flag, clears the level and resets it, so
  // that a later level is not cleared by the same video.
  ZORAdCaller::SetAdCompleteCall(AdType::Reward, true);
  world.Step();
  EXPECT_EQ(gc.state(), State::isLevelClear);
  EXPECT_FALSE(ZORAdCaller::GetAdCompleteCall(AdType::Reward));
}

TEST_F(GameControllerTest, FailingPaysNothingAndPausingStopsTime) {
  GameControllerScript& gc = Open(0);
  UntilPlay();
  gc.pauseGame();
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(gc.pauseDialogue->activeSelf());
  gc.LevelFailed();  // not in play: ignored
  EXPECT_EQ(gc.state(), State::isPause);
  // Code 2 resumes: time runs again and the level is back in play, which the next failure needs in
  // order to count.
  gc.pauseElements(2);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(gc.pauseDialogue->activeSelf());
  gc.LevelFailed();
  EXPECT_EQ(gc.state(), State::isGameOver);
  EXPECT_TRUE(gc.gameOverDialogue->activeSelf());
  EXPECT_TRUE(world.LogContains("Analytics: F_L_0"));
  EXPECT_EQ(P::GetCash(), 5000);
  gc.LevelClear();
  EXPECT_EQ(gc.state(), State::isGameOver);
}

TEST_F(GameControllerTest, TheEngineButtonNeverReopensAnEndedLevel) {
  GameControllerScript& gc = Open(0);
  UntilPlay();
  gc.LevelClear();
  // If this put the level back in play, the clear below would pay another 2000 and the cash would
  // read 9000.
  gc.toggleEngine();
  EXPECT_EQ(gc.state(), State::isLevelClear);
  gc.LevelClear();
  EXPECT_EQ(P::GetCash(), 7000);  // paid once
  // During the loading wait it still hands over to play at once.
  GameControllerScript& again = Open(0);
  again.toggleEngine();
  EXPECT_EQ(again.state(), State::isGamePlay);
}

TEST_F(GameControllerTest, ALevelEndsAtMostOnce) {
  // Each script ends the level and then tries to put it back in play; a clear afterwards
  // must find it ended.
  struct Case {
    const char* name;
    // Gets a controller that is still loading. Each script chooses its own wait, because the first
    // one must act before play would start by itself.
    std::function<void(GameControllerScript&)> endAndReopen;
  };
  const std::vector<Case> cases = {
      {"engine button, then a failure within the loading wait",
       [&](GameControllerScript& gc) {
         // The button enters play early while the timed start is still waiting. The failure then
         // ends the level, and when the timed start comes due it must leave that end alone.
         gc.toggleEngine();
         gc.LevelFailed();
         world.StepSeconds(0.6f);  // the pending start of play comes due
       }},
      {"resume after a failure",
       [&](GameControllerScript& gc) {
         UntilPlay();
         gc.LevelFailed();
         gc.pauseElements(2);
       }},
      {"pause and resume after a clear",
       [&](GameControllerScript& gc) {
         UntilPlay();
         gc.LevelClear();
         gc.pauseGame();
         gc.pauseElements(2);
       }},
      {"engine button after the game-over dialog began loading",
       [&](GameControllerScript& gc) {
         UntilPlay();
         gc.LevelFailed();
         gc.gameOverMenu(9);  // an unknown action stops in the loading state
         gc.toggleEngine();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts clears and failures together and starts afresh for each case, so a level that failed
    // and was then cleared would show as 2.
    int ends = 0;
    GameEventListener clears(scene.onLevelClear), fails(scene.onLevelFail);
    for (GameEventListener* record : {&clears, &fails}) {
      record->RegisterSelf();
      record->AddTarget([&] { ++ends; });
    }
    Prefs::SetInt("Cash", 5000);
    GameControllerScript& gc = Open(0);
    c.endAndReopen(gc);
    // Taken after the script, since the amount depends on it: 7000 where the script cleared the
    // level, 5000 where it failed.
    const int cash = P::GetCash();
    EXPECT_NE(gc.state(), State::isGamePlay);
    gc.LevelClear();
    gc.LevelFailed();
    EXPECT_EQ(P::GetCash(), cash);
    EXPECT_EQ(ends, 1);
    EXPECT_NE(gc.state(), State::isGamePlay);
  }
}

TEST_F(GameControllerTest, TheLastCheckpointStartsAsTheSpawnPoint) {
  GameControllerScript& gc = Open(2);
  ASSERT_TRUE(gc.lastCheckpoint);
  EXPECT_EQ(gc.lastCheckpoint.get(), scene.levels[2]->instantiationPoint.get());
}

TEST_F(GameControllerTest, AStoredLevelOutsideTheListOpensLevelZeroAndEverythingNamesIt) {
  // One value above the list, one below, and the largest int, where adding one for the label or
  // the next level would overflow.
  for (int stored : {999, -1, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(stored);
    // Without this, the S_L_0 line of the previous pass would satisfy the check.
    world.ClearLog();
    GameControllerScript& gc = Open(stored);
    EXPECT_EQ(gc.level.get(), scene.levels[0]);
    EXPECT_TRUE(world.LogContains("Analytics: S_L_0"));
    EXPECT_FALSE(world.LogContains("Analytics: S_L_" + std::to_string(stored)));
    EXPECT_EQ(gc.levelNumber->text, "Level 1");
    UntilPlay();
    gc.LevelClear();
    EXPECT_TRUE(world.LogContains("Analytics: C_L_0"));
    EXPECT_TRUE(P::GetLevelCompleted(0));
    EXPECT_TRUE(P::GetLevelUnlocked(1));
    gc.NextLevel();
    // The next level follows from the level actually opened, 0 + 1, and not from the stored
    // number.
    EXPECT_EQ(P::GetSelectedLevel(), 1);
    world.Step(2);  // the asynchronous load lands before the next open
  }
  world.ClearLog();
  GameControllerScript& gc = Open(999);
  UntilPlay();
  gc.LevelFailed();
  EXPECT_TRUE(world.LogContains("Analytics: F_L_0"));
}

TEST_F(GameControllerTest, RewardsNearTheTopOfTheIntRangeStayThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Adding 2000 would pass the top of the range for both values: the cash has room for 1000 and
  // the score for 1. Both have to stop at the maximum instead of wrapping to a negative number.
  Prefs::SetInt("Cash", kMax - 1000);
  Prefs::SetInt("Score", kMax - 1);
  GameControllerScript& gc = Open(0);
  UntilPlay();
  gc.LevelClear();
  EXPECT_EQ(P::GetCash(), kMax);
  EXPECT_EQ(Prefs::GetInt("Score"), kMax);
  EXPECT_EQ(gc.levelClearScore->text, std::to_string(kMax));
  gc.GetDoubleReward();
  EXPECT_EQ(P::GetCash(), kMax);
}

TEST_F(GameControllerTest, WithoutALevelListTheStoredNumberStaysInRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // With no modes there is no list to bring the stored number into range, so the largest int
  // reaches the label, the unlock and the next-level step. Each would add one and has to stay at
  // the maximum.
  scene.modes.clear();
  scene.freeRoamIndex = -1;
  GameControllerScript& gc = Open(kMax);
  EXPECT_EQ(gc.levelNumber->text, "Level " + std::to_string(kMax));
  UntilPlay();
  gc.LevelClear();
  EXPECT_TRUE(P::GetLevelUnlocked(kMax));
  gc.NextLevel();
  EXPECT_EQ(P::GetSelectedLevel(), kMax);
  world.Step(2);
  Open(kMax);
  UntilPlay();
  scene.gc->LevelClear();
  scene.gc->levelClearMenu(2);  // no next level to go to: back to the menu
  world.Step(2);
  EXPECT_TRUE(LoadPending(1));
}

TEST_F(GameControllerTest, NextLevelFollowsTheListLengthRule) {
  scene.modes.assign(10, ModeType::Career);
  scene.freeRoamIndex = -1;
  struct Case {
    int selected;
    bool toNext;
  };
  // With ten levels the cut lies between 6 and 7, not at the last index. Level 6 moves on to 7,
  // while 7, 8 and 9 lead to the menu and leave the stored selection as it was.
  for (Case c : {Case{6, true}, Case{7, false}, Case{8, false}, Case{9, false}}) {
    GameControllerScript& gc = Open(c.selected);
    UntilPlay();
    gc.LevelClear();
    gc.levelClearMenu(2);
    EXPECT_EQ(P::GetSelectedLevel(), c.toNext ? c.selected + 1 : c.selected) << c.selected;
    world.Step(2);  // the asynchronous load lands
    EXPECT_EQ(LoadPending(2), c.toNext) << c.selected;
    EXPECT_EQ(LoadPending(1), !c.toNext) << c.selected;
  }
}

TEST_F(GameControllerTest, ParkingLevelsSpawnFromTheParkingArrayAndWireTheVehicle) {
  P::SetSelectedVehicle(1);
  std::vector<GameObject*> raised;  // what the channel carried at each raise
  GameEventListener record(scene.onCar);
  record.RegisterSelf();
  // The channel's object is read at the moment of the raise, which shows that it was assigned
  // before listeners were told. Reading it afterwards would not prove that order.
  record.AddTarget([&] { raised.push_back(scene.onCar->toAssign.get()); });
  GameControllerScript& gc = Open(0);
  UntilPlay();
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(car, nullptr);
  // The selection counts from zero and the names from one, so vehicle 1 is ParkingCar2.
  EXPECT_EQ(car->gameObject().name(), "ParkingCar2");
  EXPECT_EQ(gc.vehicleController.get(), car);
  EXPECT_TRUE(gc.cameraObj->activeSelf());
  EXPECT_EQ(gc.cameraObj->GetComponent<ChaseCamera>()->target(), car);
  EXPECT_FALSE(gc.cameraObj->GetComponent<ChaseCamera>()->useOcclusion);
  EXPECT_FALSE(gc.minimap->activeSelf());
  EXPECT_EQ(scene.parking->totalHits, 3);
  EXPECT_TRUE(scene.parking->isParkingMode);
  // The player may steer at once, but the engine stays off after spawning.
  EXPECT_FALSE(car->engineRunning());
  EXPECT_TRUE(car->canControl);
  // One spawn, one raise, carrying the spawned vehicle.
  world.StepSeconds(1.0f);
  // The extra second gives a delayed second spawn time to show up in the count.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised.front(), &car->gameObject());
}

TEST_F(GameControllerTest, AMultiplayerEntrySpawnsNothing) {
  // Set before opening, as the mode decides which level opens: level 0 is selected, yet the
  // free-roam level at index 3 becomes current.
  P::SetMultiplayer(true);
  int raised = 0;
  GameEventListener record(scene.onCar);
  record.RegisterSelf();
  record.AddTarget([&] { ++raised; });
  GameControllerScript& gc = Open(0);
  UntilPlay();
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(gc.level.get(), scene.levels[3]);  // the free-roam level
}

TEST_F(GameControllerTest, InterstitialsAreAskedForAtMostOnceEveryTwoLevelStarts) {
  for (int start = 1; start <= 4; ++start) {
    world.ClearLog();
    GameControllerScript& gc = Open(0);
    UntilPlay();
    gc.LevelFailed();
    bool asked = world.LogContains("Showing Adssssss");
    // The counter starts at zero, so starts 2 and 4 ask and 1 and 3 do not. The log is cleared on
    // each pass, or the request of start 2 would still be found in start 3.
    EXPECT_EQ(asked, start % 2 == 0) << "start " << start;
  }
  EXPECT_EQ(Prefs::GetInt("LvlFailedAdCallDB"), 1);
}

TEST_F(GameControllerTest, ButtonsCodesAndSwitches) {
  GameControllerScript& gc = Open(0);
  UntilPlay();
  gc.playSound(7);
  EXPECT_TRUE(world.LogContains("Wrong entry in playSound"));
  // Switching off with the setter first gives the switch a known state to flip back, and the sound
  // check below works the same way.
  gc.SetMusic(false);
  EXPECT_FALSE(P::GetMusic());
  EXPECT_FALSE(gc.bgMusic->isPlaying());
  gc.switchMusicStatus();
  EXPECT_TRUE(P::GetMusic());
  gc.SetSound(false);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  gc.switchSoundStatus();
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  gc.TellPlayerToReverse();
  EXPECT_TRUE(gc.reverseIndication->activeSelf());
  world.StepSeconds(3.1f);
  EXPECT_FALSE(gc.reverseIndication->activeSelf());
  gc.openUrl("https://example.com/kerbside");
  EXPECT_EQ(world.device().openedLinks, (std::vector<std::string>{"https://example.com/kerbside"}));

  gc.GoToLevel(0);  // level 0 goes to the menu, not the level scene
  world.Step(2);
  EXPECT_TRUE(LoadPending(1));
}

}  // namespace
}  // namespace kerbside
