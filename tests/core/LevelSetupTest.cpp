// Opening a level: which level is current, where the destination triggers go, and the
// intro cameras.

#include <gtest/gtest.h>

#include <set>

#include "core/LevelEventResponse.h"
#include "core/MiniLevelScene.h"
#include "core/PlayerPrefsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"

namespace kerbside {
namespace {

// Opens levels by index in a five-level scene and checks what the opening leaves behind: which
// level is current, which destination triggers are on and where they stand, and what the cameras
// follow. Tests store a selection, load the scene and step it before looking. The mode at the
// chosen index decides the triggers, so the order of the modes in SetUp is part of every
// expectation about them. The last test builds its own scene to check how event responses depend
// on the current level.
class LevelSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::Initialise("test-key", "test-secret");
    scene.modes = {ModeType::EasyParking, ModeType::Career, ModeType::HardParking, ModeType::Career,
                   ModeType::FreeRoam};
    scene.freeRoamIndex = 4;
    scene.Register(world);
  }
  // The selection is stored first because the scene reads it while opening. A later call loads the
  // scene again, so its objects start from their initial state.
  void Open(int level) {
    PlayerPrefsManager::SetSelectedLevel(level);
    SceneManager::LoadScene(2);
    world.Step(2);
  }
  // Compares by distance with a small tolerance, as transformed positions need not match to the
  // last bit.
  static void ExpectAt(const Behaviour& trigger, const Vector3& where) {
    EXPECT_LT(Vec3::Distance(trigger.transform().position(), where), 1e-3f) << trigger.gameObject().name();
  }

  TestWorld world;
  MiniLevelScene scene;
};

TEST_F(LevelSetupTest, OnlyTheSelectedLevelIsOpen) {
  Open(3);
  for (size_t i = 0; i < scene.levels.size(); ++i) {
    Level& level = *scene.levels[i];
    bool current = i == 3;
    EXPECT_EQ(level.currentLevel, current) << i;
    EXPECT_EQ(level.checkpointManager->gameObject().activeSelf(), current) << i;
    EXPECT_EQ(level.checkpointManager->isCurrentLevel, current) << i;
    EXPECT_EQ(level.levelElements->activeSelf(), current) << i;
    // These objects work the other way round: they are shut for the current level and stay on for
    // the others.
    EXPECT_EQ(level.toClose.front()->activeSelf(), !current) << i;
  }
  EXPECT_EQ(scene.gc->level.get(), scene.levels[3]);
}

TEST_F(LevelSetupTest, DestinationTriggersFollowTheMode) {
  struct Case {
    int level;
    bool plainOn, hardOn, precisionOn;
  };
  // The plain trigger starts on at (0, 0, 60) in this scene; "as set" leaves it there.
  for (Case c : {Case{0, false, false, true}, Case{1, true, false, true}, Case{2, false, true, false},
                 Case{4, false, false, false}}) {
    // By index, easy parking uses the precision trigger, career the plain and precision ones, hard
    // parking the hard one, and free roam none. Index 3 is left out because it is career again.
    Open(c.level);
    EXPECT_EQ(scene.plain->gameObject().activeSelf(), c.plainOn) << c.level;
    EXPECT_EQ(scene.hard->gameObject().activeSelf(), c.hardOn) << c.level;
    EXPECT_EQ(scene.precision->gameObject().activeSelf(), c.precisionOn) << c.level;
    ExpectAt(*scene.plain, {0.0f, 0.0f, 60.0f});
    // A position is checked only for a trigger that is on, since one that is off need not have
    // been moved.
    if (c.hardOn) ExpectAt(*scene.hard, MiniLevelScene::DestinationOf(c.level));
    if (c.precisionOn) ExpectAt(*scene.precision, MiniLevelScene::DestinationOf(c.level));
  }
}

TEST_F(LevelSetupTest, FreeRoamOpensItsOwnLevelWhateverIsSelected) {
  // Level 2 is hard parking and would switch the hard trigger on. Finding all three off shows that
  // the free-roam level's mode was used.
  PlayerPrefsManager::SetFreeRoam(true);
  Open(2);
  EXPECT_TRUE(scene.levels[4]->currentLevel);
  EXPECT_FALSE(scene.levels[2]->currentLevel);
  EXPECT_FALSE(scene.plain->gameObject().activeSelf());
  EXPECT_FALSE(scene.hard->gameObject().activeSelf());
  EXPECT_FALSE(scene.precision->gameObject().activeSelf());
}

TEST_F(LevelSetupTest, ASelectedLevelOutsideTheListOpensTheFirstWithAnError) {
  Open(42);
  EXPECT_TRUE(scene.levels[0]->currentLevel);
  EXPECT_TRUE(world.LogContains("The selected level 42 is not one of the 5 levels"));
}

TEST_F(LevelSetupTest, TheLevelsSpawnPointGoesToTheLevelManager) {
  Open(1);
  EXPECT_EQ(scene.lm->instPoint.get(), scene.levels[1]->instantiationPoint.get());
  EXPECT_EQ(scene.lc->destPoint.get(), &scene.plain->transform());
}

TEST_F(LevelSetupTest, CameraOffsetsNeverUseTheLastOfSeveral) {
  std::set<int> seen;
  // With three offsets only 0 and 1 may come up, and 200 draws make it very unlikely to miss
  // either. A single offset is still used, as index 0, and an empty list gives -1, which must not
  // be used as an index.
  for (int i = 0; i < 200; ++i) seen.insert(LevelController::DrawOffsetIndex(3));
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(LevelController::DrawOffsetIndex(1), 0);
  EXPECT_EQ(LevelController::DrawOffsetIndex(0), -1);
}

TEST_F(LevelSetupTest, IntroCamerasFollowTheStartAndTheDestination) {
  Open(1);
  VirtualCamera& start = *scene.lc->instCamera;
  EXPECT_EQ(start.follow.get(), scene.levels[1]->instantiationPoint.get());
  // The start camera stands 5 units above the spawn point and 5 behind it along z.
  EXPECT_LT(Vec3::Distance(start.transform().position(), MiniLevelScene::SpawnOf(1) + Vector3(0, 5, -5)), 1e-3f);
  VirtualCamera& dest = *scene.lc->destCamera;
  EXPECT_EQ(dest.lookAt.get(), &scene.plain->transform());
}

TEST_F(LevelSetupTest, ALevelEventResponseAnswersOnlyForTheCurrentLevel) {
  auto channel = std::make_shared<GameEvent>("onSomething");
  std::vector<LevelEventResponse*> responses;
  int answered[2] = {0, 0};
  world.AddScene(5, "Responses", [&](Scene& s) {
    for (int i = 0; i < 2; ++i) {
      GameObject& go = s.CreateObject(i == 0 ? "L0" : "L1");
      // Only the second object is marked current, so one raise on the shared channel must reach
      // its response and leave the first silent.
      go.AddComponent<Level>().currentLevel = i == 1;
      auto& response = go.AddComponent<LevelEventResponse>();
      response.listener.Event = channel;
      // The index is captured by value because the loop has ended by the time the channel is
      // raised. The counters are captured by reference and outlive the scene's callbacks here.
      response.toInvokeOnEventRaisedForThisLevel.AddListener([&answered, i] { ++answered[i]; });
    }
  });
  SceneManager::LoadScene(5);
  world.Step();
  channel->Raise();
  EXPECT_EQ(answered[0], 0);
  EXPECT_EQ(answered[1], 1);
}

}  // namespace
}  // namespace kerbside
