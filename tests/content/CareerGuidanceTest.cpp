// Career level 5's checkpoints and guidance as the game builds them, career level 14's
// countdown, and the new-mode popup after a level clear.

#include <gtest/gtest.h>

#include "content/GameAssets.h"
#include "content/GameContent.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/PlayerPrefsManager.h"
#include "menus/UnlockedMode.h"
#include "objectives/ArrowLookAt.h"
#include "objectives/CareerArrowSystem.h"
#include "objectives/Checkpoint.h"
#include "objectives/CheckpointObject.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/TimerController.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using State = GameControllerScript::GameState;

// Play fills in gc and car, and Chain and Enter read them, so a test calls Play first. Chain also
// needs a level that has a checkpoint manager.
class CareerGuidanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;
    RegisterGameContent(world.engine());
    Analytics::Initialise("test-key", "test-secret");
    SceneManager::LoadScene(0);
    world.StepSeconds(0.3f);
  }

  // The level is selected before scene 2 is loaded, because the scene opens whichever level the
  // profile names.
  GameControllerScript& Play(int level) {
    PlayerPrefsManager::SetSelectedLevel(level);
    SceneManager::LoadScene(2);
    world.StepSeconds(1.8f);  // play begins, and the guidance has found the vehicle
    gc = FindObjectOfType<GameControllerScript>();
    EXPECT_NE(gc, nullptr);
    EXPECT_EQ(gc->state(), State::isGamePlay);
    car = VehicleRegistry::ActivePlayerVehicle();
    EXPECT_NE(car, nullptr);
    return *gc;
  }

  Checkpoint& Chain() const { return *gc->level->checkpointManager; }

  // Drives the car's body into a gate: a teleport, at rest, and a few physics steps.
  void Enter(Transform& gate) {
    // The car is set down 1 m short of the gate's centre along z, so that its body overlaps the
    // trigger. Its speed is cleared so that nothing left from the last gate carries it onward, and
    // the steps give physics time to report the contact.
    car->transform().SetPositionAndRotation(gate.position() - Vector3(0.0f, 0.0f, 1.0f), Quat::identity);
    car->rigidbody()->SetVelocity(Vec3::zero);
    car->rigidbody()->SetAngularVelocity(Vec3::zero);
    world.Step(4);
  }

  // Reads each checkpoint's own active flag in chain order, so a test can compare the whole chain
  // at once and catch a second gate left on.
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const Ref<Transform>& cp : Chain().CPArray) shown.push_back(cp->gameObject().activeSelf());
    return shown;
  }

  TestWorld world;
  GameControllerScript* gc = nullptr;
  VehicleController* car = nullptr;
};

TEST_F(CareerGuidanceTest, FiveCheckpointsInOrderThenTheDestination) {
  Play(5);
  Checkpoint& chain = Chain();
  ASSERT_EQ(chain.CPArray.size(), 5u);
  auto* arrows = FindObjectOfType<CareerArrowSystem>();
  // The argument true takes in inactive objects; the destination is switched off at this point and
  // would not be found without it.
  auto* destination = FindObjectOfType<FinalDestination>(true);
  ASSERT_NE(arrows, nullptr);
  EXPECT_FALSE(destination->gameObject().activeSelf()) << "the destination waits for the checkpoints";
  EXPECT_EQ(FindObjectOfType<ParkingPrecisionFinalDestination>(), nullptr) << "and no bay clears the level before";
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(arrows->arrow->Target.get(), chain.CPArray[0].get());
  // The route has five points at the start and still five after the first gate, since it then runs
  // from gate 0 to gate 4. From there it loses one point a gate: 5 - i gives 4 after gate 1 and 2
  // after gate 3.
  EXPECT_EQ(arrows->rendererArrow->positionCount(), 5);
  // The arrow, the marker and the minimap camera ride on the vehicle.
  EXPECT_EQ(arrows->arrow->transform().parent(), &car->transform());
  EXPECT_EQ(arrows->minimapCamera->transform().parent(), &car->transform());
  EXPECT_TRUE(arrows->minimapCamera->activeSelf());

  // Out of order: the third gate is not there to pass yet.
  Transform& third = *chain.CPArray[2];
  // The gate is switched on by hand so that the car can really touch it; the index must stay 0 all
  // the same. It is switched off again afterwards because the loop below expects exactly one gate
  // to be active.
  third.gameObject().SetActive(true);
  Enter(third);
  EXPECT_EQ(chain.CPIndex, 0);
  third.gameObject().SetActive(false);

  // The last gate is left out of the loop: it has no next gate, and expected[i + 1] would lie past
  // the end of the five flags. It is passed separately below, where the destination takes over.
  for (int i = 0; i < 4; ++i) {
    Enter(*chain.CPArray[i]);
    EXPECT_EQ(chain.CPIndex, i + 1);
    EXPECT_EQ(gc->lastCheckpoint.get(), chain.CPArray[i].get());
    std::vector<bool> expected(5, false);
    expected[i + 1] = true;
    EXPECT_EQ(Shown(), expected) << "after checkpoint " << i;
    EXPECT_EQ(arrows->arrow->Target.get(), chain.CPArray[i + 1].get());
    // The route starts at the checkpoint just passed.
    EXPECT_EQ(arrows->rendererArrow->positionCount(), 5 - i);
  }
  EXPECT_FALSE(destination->gameObject().activeSelf());
  Enter(*chain.CPArray[4]);
  EXPECT_EQ(chain.CPIndex, 5);
  EXPECT_EQ(Shown(), std::vector<bool>(5, false));
  EXPECT_TRUE(destination->gameObject().activeSelf());
  EXPECT_EQ(arrows->arrow->Target.get(), &destination->transform());
  // With all gates passed, point 1 is the end of the route. It lies at the destination, raised by
  // the height in positionOfArrow.
  const Vector3 end = arrows->rendererArrow->GetPosition(1);
  EXPECT_FLOAT_EQ(end.z, destination->transform().position().z);
  EXPECT_FLOAT_EQ(end.y, destination->transform().position().y + arrows->positionOfArrow.y);
}

TEST_F(CareerGuidanceTest, TwoCollidersEnteringInOneStepPassOneCheckpoint) {
  Play(5);
  Checkpoint& chain = Chain();
  // The trigger handler is called directly, twice with no step between, which is how two colliders
  // arriving together reach it. The first call moves CPIndex to 1, and the second must leave it
  // there.
  auto* gate = chain.CPArray[0]->gameObject().GetComponent<CheckpointObject>();
  Collider* body = car->GetComponentInChildren<BoxCollider>();
  ASSERT_NE(body, nullptr);
  // The vehicle and its trailer, or two colliders of one vehicle, in the same step.
  gate->OnTriggerEnter(*body);
  gate->OnTriggerEnter(*body);
  EXPECT_EQ(chain.CPIndex, 1);
  // Past the end of the chain nothing is read or counted.
  chain.CPIndex = 5;
  chain.ChangeCheckpoint();
  EXPECT_EQ(chain.CPIndex, 5);
  EXPECT_TRUE(world.LogContains("is already passed"));
}

TEST_F(CareerGuidanceTest, OutsideCareerTheMinimapCameraGoesOffAndTheRouteIsLeftAlone) {
  // Level 1 is not a career level, so the arrow must not be hung on the vehicle and the route must
  // keep zero points.
  Play(1);
  auto* arrows = FindObjectOfType<CareerArrowSystem>(true);
  ASSERT_NE(arrows, nullptr);
  EXPECT_FALSE(arrows->minimapCamera->activeSelf());
  EXPECT_EQ(arrows->rendererArrow->positionCount(), 0);
  EXPECT_NE(arrows->arrow->transform().parent(), &car->transform());
}

TEST_F(CareerGuidanceTest, TheCountdownOfLevel14FailsTheLevel) {
  Play(14);
  auto* timer = FindObjectOfType<TimerController>();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->text->gameObject().activeInHierarchy());
  // Only the minutes are compared, as the seconds have already been running while Play waited.
  EXPECT_EQ(timer->text->text.substr(0, 3), "02:");
  // Cutting the time left to one second spares the test the two-minute wait; the countdown itself
  // still runs out and fails the level.
  timer->timeRemaining = 1.0f;
  world.StepSeconds(1.0f);
  EXPECT_EQ(timer->text->text, "00:00");
  world.Step(2);
  EXPECT_TRUE(timer->alreadyCompleted);
  EXPECT_EQ(gc->state(), State::isGameOver);
  EXPECT_TRUE(world.LogContains("Analytics: F_L_14"));
}

TEST_F(CareerGuidanceTest, ClearingTheLastEasyLevelOffersCareer) {
  GameControllerScript& game = Play(4);
  auto* popup = FindObjectOfType<UnlockedMode>();
  ASSERT_NE(popup, nullptr);
  // The popup is hidden by its canvas, not by switching off its object, so it is found here and
  // can hear the level being cleared.
  EXPECT_FALSE(popup->gameObject().GetComponent<Canvas>()->enabled());
  game.LevelClear();
  world.Step();
  EXPECT_TRUE(popup->gameObject().GetComponent<Canvas>()->enabled());
  EXPECT_EQ(popup->modeUnlockText->text,
            "You have Unlocked Career Mode.\nDo you want to continue playing the current mode or try the new one? ");
  EXPECT_EQ(Prefs::GetInt("Mode_1_Unlocked"), 1);
  EXPECT_TRUE(PlayerPrefsManager::GetLevelUnlocked(5));
}

TEST_F(CareerGuidanceTest, ThePopupComesAfterItsTriggerLevelAndNotBefore) {
  Play(0);
  auto* popup = FindObjectOfType<UnlockedMode>();
  auto trigger = std::make_shared<IntValue>("Test", 10);
  // Both entries share one trigger, so a single event unlocks both modes. With its value at 10,
  // selected level 8 must not open the popup and level 9, the tenth counting from zero, must.
  popup->allModesUnlocking = {{ModeType::HardParking, "hard", 15, trigger}, {ModeType::FreeRoam, "free", 24, trigger}};
  Canvas* canvas = popup->gameObject().GetComponent<Canvas>();
  PlayerPrefsManager::SetSelectedLevel(8);
  // The event is raised by hand while level 0 stays loaded, so the popup has to go by the level
  // selected in the profile at that moment.
  GameAssets::Get().onLevelClear->Raise();
  EXPECT_FALSE(canvas->enabled());
  EXPECT_FALSE(PlayerPrefsManager::GetLevelUnlocked(15));
  PlayerPrefsManager::SetSelectedLevel(9);
  GameAssets::Get().onLevelClear->Raise();
  EXPECT_TRUE(canvas->enabled());
  // Both entries store their unlocks; the popup shows the last.
  EXPECT_TRUE(PlayerPrefsManager::GetLevelUnlocked(15));
  EXPECT_TRUE(PlayerPrefsManager::GetLevelUnlocked(24));
  EXPECT_EQ(Prefs::GetInt("Mode_2_Unlocked"), 1);
  EXPECT_EQ(Prefs::GetInt("Mode_4_Unlocked"), 1);
  EXPECT_EQ(popup->selectedProps->modeType, ModeType::FreeRoam);
  EXPECT_FALSE(popup->isInfinite);

  // Trying free roam enters the level scene in free roam.
  popup->GoToLevel();
  EXPECT_TRUE(PlayerPrefsManager::IsFreeRoam());
  EXPECT_EQ(PlayerPrefsManager::GetSelectedLevel(), 24);
  world.StepSeconds(0.3f);
  auto* next = FindObjectOfType<GameControllerScript>();
  ASSERT_NE(next, nullptr);
  // The new controller is found first and its level is checked only after a further wait, since
  // the level is opened some time after the scene has loaded.
  world.StepSeconds(0.6f);
  ASSERT_TRUE(next->level);
  EXPECT_EQ(next->level->currentModeType, static_cast<int>(ModeType::FreeRoam));
}

TEST_F(CareerGuidanceTest, TryingTheEndlessDriveGoesToItsSceneWithItsFlag) {
  Play(0);
  auto* popup = FindObjectOfType<UnlockedMode>();
  // Calling this directly passes over the level-clear event, so the selected level, 0, need not
  // fit the trigger value of 18.
  popup->InitiateUnlockMode({ModeType::InfiniteDrive, "endless", 20, std::make_shared<IntValue>("Test", 18)});
  EXPECT_TRUE(popup->isInfinite);
  int loadsOf4 = 0;
  // Adds one for each load of build index 4 and nothing for other scenes, so the final count shows
  // a second load as well as a missing one.
  SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode) { loadsOf4 += s.buildIndex() == 4; });
  world.engine().buildSettings().Add(4, "Endless", [](Scene& s) { s.CreateObject("Road"); });
  // Free roam is switched on first so that GoToLevel has to clear it; otherwise the check that it
  // is off would prove nothing.
  PlayerPrefsManager::SetFreeRoam(true);
  popup->GoToLevel();
  EXPECT_TRUE(PlayerPrefsManager::GetInfiniteDrive());
  EXPECT_FALSE(PlayerPrefsManager::IsFreeRoam());
  world.StepSeconds(0.2f);
  EXPECT_EQ(loadsOf4, 1);
}

}  // namespace
}  // namespace kerbside
