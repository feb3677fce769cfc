// The countdown timer, the guidance arrow, the career route and marker, and checkpoint
// chains of one checkpoint or none, each on a small scene of its own.

#include <gtest/gtest.h>

#include <cmath>

#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/PlayerPrefsManager.h"
#include "objectives/ArrowLookAt.h"
#include "objectives/CareerArrowSystem.h"
#include "objectives/Checkpoint.h"
#include "objectives/FinalDestination.h"
#include "objectives/TimerController.h"
#include "platform/engine/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Format cuts fractions off and does not round: 124.99 s becomes 124 whole seconds, 2 * 60 + 4,
// shown as "02:04". Minutes are padded to two digits but not limited to them, so 6000 s gives
// "100:00". Negative and NaN inputs must both come out as "00:00".
TEST(TimerFormatTest, ShowsMinutesAndSecondsAndNeverBelowZero) {
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {{125.0f, "02:05"}, {124.99f, "02:04"}, {59.5f, "00:59"}, {0.05f, "00:00"},
               {-0.05f, "00:00"}, {-60.0f, "00:00"}, {-125.0f, "00:00"}, {std::nanf(""), "00:00"},
               {6000.0f, "100:00"}};
  // Streaming c.seconds names the failing row, since all rows share this one assertion.
  for (const Case& c : cases) EXPECT_EQ(TimerController::Format(c.seconds), c.shown) << c.seconds;
}

TEST(TimerControllerTest, CountsDownFiresOnceAndStaysAtZero) {
  TestWorld world;
  TimerController* timer = nullptr;
  Text* text = nullptr;
  int fired = 0;
  world.Build([&] {
    GameObject& label = world.Create("Countdown");
    text = &label.AddComponent<Text>();
    label.SetActive(false);
    timer = &world.Create("Timer").AddComponent<TimerController>();
    timer->timeRemaining = 125.0f;
    timer->text = Ref<Text>(*text);
    timer->onTimeUp.AddListener([&] { ++fired; });
  });
  // A single frame takes a little off 125 s, which is enough for the display to drop to 02:04. The
  // same frame must also switch on the label that the scene left inactive.
  world.Step();
  EXPECT_TRUE(text->gameObject().activeSelf());
  EXPECT_EQ(text->text, "02:04");
  // Paused, the countdown stands still.
  Time::timeScale = 0.0f;
  world.StepSeconds(1.0f);
  EXPECT_EQ(text->text, "02:04");
  // Time has to run again before the next steps, or the shortened countdown below would not move.
  Time::timeScale = 1.0f;
  // Overwriting the field skips two minutes of play. After 0.35 s about 0.15 s is left and nothing
  // has fired; after another 0.1 s about 0.05 s is left and the event has fired. It therefore
  // comes slightly before zero, at a moment when the label already reads 00:00.
  timer->timeRemaining = 0.5f;
  world.StepSeconds(0.35f);
  EXPECT_EQ(fired, 0);
  world.StepSeconds(0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(text->text, "00:00");
  // The field itself is not clamped: 0.05 - 61 gives about -60.95. Only the shown text stops at
  // zero, and the listener must not be called again on the way down.
  world.StepSeconds(61.0f);  // far below zero, through -60 s
  EXPECT_EQ(fired, 1);
  EXPECT_LT(timer->timeRemaining, -60.0f);
  EXPECT_EQ(text->text, "00:00");
}

class ArrowTest : public ::testing::Test {
 protected:
  // Sets the arrow's fields inside the Build callback, then runs one frame, so a test sees the
  // arrow after its first update. The arrow gets no position or rotation of its own; the expected
  // yaws below assume it stands at the origin facing +z.
  void Make(const Vector3& targetAt, bool smooth = true) {
    world.Build([&] {
      target = &world.Create("Target").transform();
      target->SetPosition(targetAt);
      arrow = &world.Create("Arrow").AddComponent<ArrowLookAt>();
      arrow->smooth = smooth;
      arrow->ChangeTarget(*target);
    });
    world.Step();
  }
  // Degrees about the vertical axis: 0 faces +z, 90 faces +x and 180 faces -z.
  float Yaw() const { return arrow->transform().eulerAngles().y; }

  TestWorld world;
  Transform* target = nullptr;
  ArrowLookAt* arrow = nullptr;
};

TEST_F(ArrowTest, TurnsTowardAFarTargetOnTheLevel) {
  // If height counted, a target 5 up and 20 away would pitch the arrow by about 14 degrees, far
  // outside the tolerance on x.
  Make({20.0f, 5.0f, 0.0f});
  world.StepSeconds(2.0f);
  EXPECT_NEAR(Yaw(), 90.0f, 1.0f);
  EXPECT_NEAR(arrow->transform().eulerAngles().x, 0.0f, 1e-3f) << "the height difference is ignored";
}

TEST_F(ArrowTest, KeepsItsRotationWithinTheSquareRootOfFurthestDist) {
  // The squared distance is compared with the limit, so the switch lies near 7.07. The two
  // positions sit just either side of it, and both would ask for a yaw of 90 if the arrow turned.
  Make({7.0f, 0.0f, 0.0f});  // 49 <= 50
  world.StepSeconds(1.0f);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
  target->SetPosition({7.2f, 0.0f, 0.0f});  // 51.8 > 50
  world.StepSeconds(1.0f);
  EXPECT_NEAR(Yaw(), 90.0f, 1.0f);
}

TEST_F(ArrowTest, WithoutSmoothingFacesTheTargetAtOnce) {
  Make({0.0f, 0.0f, -30.0f}, false);
  // Two frames in all, counting the one in Make, must be enough for the half turn; the smoothed
  // tests allow one or two seconds.
  world.Step();
  EXPECT_NEAR(Yaw(), 180.0f, 1e-2f);
}

TEST_F(ArrowTest, ATargetStraightAboveLeavesItAsItIs) {
  // With height ignored, this target leaves a horizontal offset of zero length, which gives no
  // direction. Normalising it could fill the rotation with NaN, hence the check of all four
  // components.
  Make({0.0f, 40.0f, 0.0f});
  world.StepSeconds(0.5f);
  const Quaternion q = arrow->transform().rotation();
  EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
}

TEST_F(ArrowTest, InFreeRoamEveryArrowSwitchesItselfOff) {
  // Set before Make, because Make also runs the first frame and the arrow is expected to be off
  // straight after it.
  PlayerPrefsManager::SetFreeRoam(true);
  Make({20.0f, 0.0f, 0.0f});
  EXPECT_FALSE(arrow->gameObject().activeSelf());
}

// A career level's guidance with no vehicle: the route, the marker and checkpoint chains.
class CareerRouteTest : public ::testing::Test {
 protected:
  // Wires one career level by hand, without checkpoints. The destination starts inactive at z =
  // 100, so a test can tell whether passing a checkpoint opened it.
  void SetUp() override {
    world.Build([&] {
      GameObject& gm = world.Create("GameManager");
      gm.SetActive(false);  // the controller is only asked for its level
      game = &gm.AddComponent<GameControllerScript>();
      level = &world.Create("Level").AddComponent<Level>();
      level->currentModeType = static_cast<int>(ModeType::Career);
      game->level = Ref<Level>(*level);
      manager = &world.Create("LevelManager").AddComponent<LevelManager>();
      manager->gameController = Ref<GameControllerScript>(*game);
      GameObject& dest = world.Create("Destination");
      dest.transform().SetPosition({0.0f, 0.0f, 100.0f});
      destination = &dest.AddComponent<FinalDestination>();
      dest.SetActive(false);
      manager->finalDestination = Ref<FinalDestination>(*destination);
      arrows = &world.Create("Guidance").AddComponent<CareerArrowSystem>();
      arrows->controllerScript = Ref<GameControllerScript>(*game);
      arrows->finalDest = Ref<GameObject>(dest);
      arrowLook = &world.Create("Arrow").AddComponent<ArrowLookAt>();
      arrows->arrow = Ref<ArrowLookAt>(*arrowLook);
      route = &world.Create("Route").AddComponent<LineRenderer>();
      arrows->rendererArrow = Ref<LineRenderer>(*route);
      marker = &world.Create("Marker");
      arrows->minimapPlayerInd = Ref<GameObject>(*marker);
    });
  }

  // Adds a chain to the scene that SetUp built and runs one frame so that the route is laid.
  // Checkpoint i stands at z = 20 * (i + 1), so three of them lie at 20, 40 and 60. They are
  // raised to y = 2 to show whether the route drops its points to the ground. The world owns the
  // returned component.
  Checkpoint& Chain(int count) {
    Checkpoint* chain = nullptr;
    world.Build([&] {
      GameObject& set = world.Create("Checkpoints");
      chain = &set.AddComponent<Checkpoint>();
      chain->isCurrentLevel = true;
      chain->levelController = Ref<LevelManager>(*manager);
      chain->careerArrowSystem = Ref<CareerArrowSystem>(*arrows);
      for (int i = 0; i < count; ++i) {
        GameObject& cp = world.Create("CP" + std::to_string(i), &set.transform());
        cp.transform().SetPosition({0.0f, 2.0f, 20.0f * (i + 1)});
        chain->CPArray.emplace_back(cp.transform());
      }
    });
    world.Step();
    return *chain;
  }

  TestWorld world;
  GameControllerScript* game = nullptr;
  Level* level = nullptr;
  LevelManager* manager = nullptr;
  FinalDestination* destination = nullptr;
  CareerArrowSystem* arrows = nullptr;
  ArrowLookAt* arrowLook = nullptr;
  LineRenderer* route = nullptr;
  GameObject* marker = nullptr;
};

TEST_F(CareerRouteTest, OneCheckpointOpensTheDestinationAtTheFirstPass) {
  Checkpoint& chain = Chain(1);
  // The route has one point per checkpoint, and point 0 is taken over by the arrow. With one
  // checkpoint, no point is left for anything further on.
  EXPECT_EQ(route->positionCount(), 1);
  EXPECT_FLOAT_EQ(route->GetPosition(0).y, arrowLook->transform().position().y) << "point 0 follows the arrow";
  chain.ChangeCheckpoint(*chain.CPArray[0]);
  // An index equal to the chain's length means that every checkpoint is passed.
  EXPECT_EQ(chain.CPIndex, 1);
  EXPECT_TRUE(destination->gameObject().activeSelf());
  EXPECT_FALSE(chain.CPArray[0]->gameObject().activeSelf());
  ASSERT_EQ(route->positionCount(), 2) << "a one-point route grows to reach the destination";
  EXPECT_FLOAT_EQ(route->GetPosition(1).z, 100.0f);
  EXPECT_EQ(arrowLook->Target.get(), &destination->transform());
  EXPECT_EQ(game->lastCheckpoint.get(), chain.CPArray[0].get());
}

TEST_F(CareerRouteTest, RoutePointsLieOnTheGround) {
  Chain(3);
  ASSERT_EQ(route->positionCount(), 3);
  // Starts at 1 because point 0 follows the arrow's height.
  for (int i = 1; i < 3; ++i) EXPECT_FLOAT_EQ(route->GetPosition(i).y, 0.0f);
  EXPECT_FLOAT_EQ(route->GetPosition(2).z, 60.0f);
}

TEST_F(CareerRouteTest, AnEmptyChainDoesNothingAndSaysSo) {
  Checkpoint& chain = Chain(0);
  world.Step(2);
  EXPECT_EQ(route->positionCount(), 0);
  // With no checkpoints, index 0 already equals the chain's length. The call must log that and
  // leave both the index and the destination alone.
  chain.ChangeCheckpoint();
  EXPECT_EQ(chain.CPIndex, 0);
  EXPECT_FALSE(destination->gameObject().activeSelf());
  EXPECT_TRUE(world.LogContains("is already passed"));
}

TEST_F(CareerRouteTest, TheMarkerRotationIsAlwaysARotation) {
  // The second row has length about 0.99 and the third has length 5, so both must be scaled to
  // pass the 1e-4 tolerance. The last row has no length to divide by and must still yield a unit
  // rotation.
  struct Case {
    float x, y, z, w;
  } cases[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.7f, 0.0f, 0.7f}, {0.0f, 3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    // Resets the marker so that a row cannot pass on the rotation left by the row before it.
    marker->transform().SetLocalRotation(Quat::identity);
    arrows->rotation_x = c.x;
    arrows->rotation_y = c.y;
    arrows->rotation_z = c.z;
    arrows->rotation_w = c.w;
    world.Step();
    const Quaternion q = marker->transform().localRotation();
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    EXPECT_NEAR(length, 1.0f, 1e-4f) << c.y << " " << c.w;
  }
}

TEST_F(CareerRouteTest, OutsideCareerTheRouteIsLeftAlone) {
  // Changed before the chain exists. The same three checkpoints give a three-point route in career
  // mode, so an empty route here is down to the mode.
  level->currentModeType = static_cast<int>(ModeType::HardParking);
  Chain(3);
  EXPECT_EQ(route->positionCount(), 0);
  EXPECT_EQ(arrowLook->Target.get(), nullptr);
}

}  // namespace
}  // namespace kerbside
