// The level scene's rewarded placements end to end, from the button through the simulated
// video to the payment: the level-clear double reward and the level skip pay exactly once
// when the video is watched and nothing for any other ending.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/PlayerPrefsManager.h"
#include "platform/adsdk/AdSimulation.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using State = GameControllerScript::GameState;
// Watch measures its waits by this length: half of it, 1 s, before the close button is pressed,
// then 2.5 s to be past the end.
constexpr float kAdSeconds = 2.0f;

// The simulation is given only the outcome; pays is what the tests expect, and closeButton is
// acted out by Watch.
struct Ending {
  AdOutcome outcome;
  bool pays;
  bool closeButton = false;  // the player presses the house ad's close button halfway
};
// Completed stands here twice: left to run it pays, but closed halfway the same video must not.
const std::vector<Ending> kEndings = {
    {AdOutcome::Completed, true},    {AdOutcome::Completed, false, true}, {AdOutcome::Skipped, false},
    {AdOutcome::ClosedEarly, false}, {AdOutcome::Failed, false},          {AdOutcome::NoFill, false},
};

std::string Name(const Ending& e) { return std::string(ToString(e.outcome)) + (e.closeButton ? " + close" : ""); }

// A fresh game on the first level, played until `press` has asked for a video and it ended.
class Game {
 public:
  // The ad behaviour is set before the first scene loads, and the level is selected before scene 2
  // opens. If no controller is found gc stays null, so each test asserts it before use; a gtest
  // ASSERT cannot be used in a constructor.
  explicit Game(const Ending& ending) {
    Constants::adsCounter = 0;
    RegisterGameContent(world.engine());
    Analytics::Initialise("test-key", "test-secret");
    AdSimulation::Current().SetBehaviourOfAll({1.0f, 0.2f, ending.outcome, kAdSeconds});
    SceneManager::LoadScene(0);
    world.StepSeconds(0.3f);
    PlayerPrefsManager::SetSelectedLevel(0);
    SceneManager::LoadScene(2);
    world.StepSeconds(0.7f);
    gc = FindObjectOfType<GameControllerScript>();
  }

  static void Press(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    ASSERT_NE(go, nullptr) << path;
    go->GetComponent<Button>()->OnPointerClick();
  }
  void Watch(const Ending& ending, const std::string& button) {
    Press(button);
    if (ending.closeButton) {
      world.StepSeconds(kAdSeconds / 2);
      ASSERT_TRUE(AdSimulation::Current().isShowing());
      Press("Ads/AdScreen/Panel/Close");
    }
    // The full wait follows a closed video too, so a payment timed for its normal end would still
    // show up in the caller's cash check.
    world.StepSeconds(kAdSeconds + 0.5f);
    EXPECT_FALSE(AdSimulation::Current().isShowing());
  }

  TestWorld world;
  GameControllerScript* gc = nullptr;
};

TEST(AdPlacementsTest, TheDoubleRewardPaysOnceForAWatchedVideoAndNothingOtherwise) {
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(Name(ending));
    // Built inside the loop, so that each ending has a world of its own and no cash carries over
    // from the one before.
    Game game(ending);
    ASSERT_NE(game.gc, nullptr);
    game.gc->LevelClear();
    ASSERT_EQ(game.gc->state(), State::isLevelClear);
    ASSERT_EQ(PlayerPrefsManager::GetCash(), 7000);
    game.Watch(ending, "HUD/LevelClearDialog/DoubleReward");
    // A watched video adds the level's 2000 once more, 7000 to 9000; any other ending leaves the
    // sum alone and the button active.
    EXPECT_EQ(PlayerPrefsManager::GetCash(), ending.pays ? 9000 : 7000);
    EXPECT_EQ(game.gc->doubleRewardButton->activeSelf(), !ending.pays);
    EXPECT_NE(Prefs::GetInt("RewardWacthed"), 1) << "an earned reward is paid on the next frame";
    game.world.StepSeconds(3.0f);
    EXPECT_EQ(PlayerPrefsManager::GetCash(), ending.pays ? 9000 : 7000) << "and only once";
  }
}

TEST(AdPlacementsTest, TheLevelSkipClearsTheLevelOnceForAWatchedVideoAndNothingOtherwise) {
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(Name(ending));
    Game game(ending);
    ASSERT_NE(game.gc, nullptr);
    ASSERT_EQ(game.gc->state(), State::isGamePlay);
    // The skip is pressed during play, so the 2000 comes from clearing the level: 5000 becomes
    // 7000, and level 1 is unlocked with it.
    game.Watch(ending, "HUD/SkipLevel");
    EXPECT_EQ(game.gc->state(), ending.pays ? State::isLevelClear : State::isGamePlay);
    EXPECT_EQ(PlayerPrefsManager::GetCash(), ending.pays ? 7000 : 5000);
    EXPECT_EQ(PlayerPrefsManager::GetLevelUnlocked(1), ending.pays);
    game.world.StepSeconds(3.0f);
    EXPECT_EQ(PlayerPrefsManager::GetCash(), ending.pays ? 7000 : 5000) << "and only once";
  }
}

}  // namespace
}  // namespace kerbside
