// The career missions as the game builds them: every vehicle carries passenger paths and a
// door; the taxi and bus levels are driven stop by stop with their own vehicles; the damage
// and speed-budget levels fail through the gameplay controller; the level data's new
// entries are checked as they are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "content/AutopilotDriver.h"
#include "content/ContentData.h"
#include "content/GameContent.h"
#include "content/GameSceneTest.h"
#include "content/VehicleTemplates.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/PlayerPrefsManager.h"
#include "missions/PassengerPickupController.h"
#include "platform/analytics/Analytics.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/ui/PointerEvents.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "support/TestWorld.h"
#include "traffic/Destructible.h"
#include "traffic/SpeedLimitController.h"
#include "traffic/TrafficDamageController.h"
#include "traffic/VehicleWaypoints.h"
#include "traffic/WaypointMover.h"
#include "traffic/WaypointsHolder.h"

namespace kerbside {
namespace {

using GameState = GameControllerScript::GameState;

using MissionLevelsTest = GameSceneTest;

// Each vehicle is built for both purposes, as a template could carry its paths and door in one and
// lack them in the other.
TEST_F(MissionLevelsTest, EveryVehicleTemplateCarriesPassengerPathsAndADoorThatOpens) {
  for (VehiclePurpose purpose : {VehiclePurpose::Driving, VehiclePurpose::Parking}) {
    for (const VehicleEntry& entry : ContentData::Vehicles()) {
      SCOPED_TRACE(entry.name);
      GameObject* car = nullptr;
      world.Build([&] { car = &VehicleTemplates::Build(SceneManager::GetActiveScene(), entry, purpose); });
      world.Step();
      const auto* paths = car->GetComponent<VehicleWaypoints>();
      ASSERT_NE(paths, nullptr);
      // A path needs two points at least, one to start from and one to walk to.
      EXPECT_GE(paths->waypointIn->waypoints.size(), 2u);
      EXPECT_GE(paths->wayPointOut->waypoints.size(), 2u);
      ASSERT_TRUE(paths->staticCam);
      EXPECT_FALSE(paths->staticCam->activeSelf());
      EXPECT_EQ(static_cast<int>(paths->levelTwoPassengers.size()), entry.seatedPassengers);
      // The first animator in the vehicle is the door a stop opens.
      Animator* door = car->GetComponentInChildren<Animator>();
      ASSERT_NE(door, nullptr);
      EXPECT_EQ(door->gameObject().name(), "Door");
      // The animator's state is read one step after each trigger, when the animator has had its
      // update.
      door->SetTrigger("Open");
      world.Step();
      EXPECT_TRUE(door->IsInState("Open"));
      door->SetTrigger("Close");
      world.Step();
      EXPECT_TRUE(door->IsInState("Closed"));
      // Removed before the next round, with a step for the removal to take effect, so that each
      // vehicle is checked alone.
      Destroy(*car);
      world.Step();
    }
  }
}

// The stops field is the number expected in the scene; level and vehicle are passed to Play.
struct RoundCase {
  const char* name;
  int level;
  int vehicle;
  int stops;
};
// gtest prints a parameter with this operator; without it a failure would show the struct as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const RoundCase& c) { return os << c.name; }

class PassengerRound : public MissionLevelsTest, public ::testing::WithParamInterface<RoundCase> {};

// The autopilot drives the whole level while the test only watches. The order of the stops is
// taken from FindObjectsOfType, so the test relies on that list being in the order in which they
// are to be served.
TEST_P(PassengerRound, TheAutopilotServesEachStopInTurnThenClearsTheLevel) {
  const RoundCase& c = GetParam();
  GameControllerScript& gc = Play(c.level, c.vehicle);
  std::vector<PassengerPickupController*> stops = FindObjectsOfType<PassengerPickupController>();
  ASSERT_EQ(static_cast<int>(stops.size()), c.stops);
  ASSERT_FALSE(AutopilotDriver::DriveToDestination().has_value());
  std::vector<std::string> served;
  world.StepUntil(
      [&] {
        // Runs after each step and notes a stop's name the first time it reads as entered. The
        // search keeps a stop that stays entered from being added again, which also means that
        // stops must have different names.
        for (PassengerPickupController* s : stops) {
          if (s->entered() && std::find(served.begin(), served.end(), s->gameObject().name()) == served.end()) {
            served.push_back(s->gameObject().name());
          }
        }
        // Any end to play stops the wait, as does the autopilot giving up, so a failed round need
        // not use up the 150 s. Whether it ended well is checked just after.
        return gc.state() != GameState::isGamePlay || AutopilotDriver::State() == "gave up";
      },
      150.0f);
  EXPECT_EQ(gc.state(), GameState::isLevelClear);
  std::vector<std::string> inOrder;
  for (PassengerPickupController* s : stops) inOrder.push_back(s->gameObject().name());
  EXPECT_EQ(served, inOrder);
  for (PassengerPickupController* s : stops) EXPECT_TRUE(s->finished()) << s->gameObject().name();
  const VehicleWaypoints* paths = VehicleRegistry::ActivePlayerVehicle()->GetComponent<VehicleWaypoints>();
  EXPECT_TRUE(paths->vehiclePassengers.empty()) << "everyone who boarded got off again";
  // The passenger who boarded is the one who got off.
  const PassengerPickupController* pickUp = nullptr;
  // Finds the stop where passengers board; with more than one, the last would be kept.
  for (PassengerPickupController* s : stops) {
    if (!s->isDropOff) pickUp = s;
  }
  ASSERT_NE(pickUp, nullptr);
  ASSERT_EQ(pickUp->passengers.size(), 1u);
  bool gotOff = false;
  for (PassengerPickupController* s : stops) {
    // Compares the passenger objects themselves, so another passenger of the same kind getting off
    // would not pass. The result gathers over all the stops, and only drop-offs can set it.
    for (const auto& p : s->passengers) gotOff |= s->isDropOff && p == pickUp->passengers[0];
  }
  EXPECT_TRUE(gotOff);
}

// The name becomes part of the test's name, where gtest allows no spaces or punctuation, hence the
// run-together words.
INSTANTIATE_TEST_SUITE_P(Levels, PassengerRound,
                         ::testing::Values(RoundCase{"TaxiWithTheTaxi", 6, 2, 2},
                                           RoundCase{"CityBusWithTheBus", 7, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionLevelsTest, TheBusLetsItsSeatedPassengersOffAtTheFirstStop) {
  Play(7, 4);
  std::vector<PassengerPickupController*> stops = FindObjectsOfType<PassengerPickupController>();
  ASSERT_EQ(stops.size(), 3u);
  ASSERT_FALSE(AutopilotDriver::DriveToDestination().has_value());
  // Only the first stop is waited for; the rest of the round is covered by the bus case of
  // PassengerRound.
  ASSERT_TRUE(world.StepUntil([&] { return stops[0]->finished(); }, 60.0f));
  ASSERT_EQ(stops[0]->passengers.size(), 3u);
  for (const auto& p : stops[0]->passengers) {
    // Each of the three must have been handed the way out of the player's own vehicle and be
    // detached from it, or they would ride on with the bus.
    EXPECT_EQ(p->waypointsHolder.get(), VehicleRegistry::ActivePlayerVehicle()->GetComponent<VehicleWaypoints>()->wayPointOut.get());
    EXPECT_EQ(p->transform().parent(), nullptr) << "off the bus";
  }
}

// The two flags say which controller the level must have and, by their absence, which it must not.
// Each row in the table sets exactly one of them, so the test always has one way to fail the
// level.
struct HazardCase {
  const char* name;
  int level;
  bool damage;
  bool speedLimit;
};
std::ostream& operator<<(std::ostream& os, const HazardCase& c) { return os << c.name; }

class LevelHazards : public MissionLevelsTest, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(LevelHazards, AreThereAndFailTheLevel) {
  const HazardCase& c = GetParam();
  GameControllerScript& gc = Play(c.level);
  auto* damage = FindObjectOfType<TrafficDamageController>();
  auto* limit = FindObjectOfType<SpeedLimitController>();
  EXPECT_EQ(damage != nullptr, c.damage);
  EXPECT_EQ(limit != nullptr, c.speedLimit);
  EXPECT_EQ(GameObject::Find("HUD/HealthBar") != nullptr, c.damage) << "shown only where it counts";
  EXPECT_EQ(GameObject::Find("HUD/SpeedBudgetBar") != nullptr, c.speedLimit);
  // Play must last through more than a second of standing still, so that the failure below comes
  // from the hazard and not from the level's opening.
  world.StepSeconds(1.2f);
  ASSERT_EQ(gc.state(), GameState::isGamePlay);
  if (damage) {
    EXPECT_TRUE(VehicleRegistry::ActivePlayerVehicle()->useDamage);
    // Four hits must be enough to end the level; the test does not say that fewer would leave it
    // running.
    for (int i = 0; i < 4; ++i) damage->TakeDamage();
  } else {
    // Invoking the event checks that it is wired to the gameplay controller, without having to
    // drive too fast; how the limit is measured is not tested here.
    limit->onLevelFailed.Invoke();
  }
  EXPECT_EQ(gc.state(), GameState::isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelHazards,
                         ::testing::Values(HazardCase{"CityBus", 7, false, true},
                                           HazardCase{"HardParking2", 16, true, false},
                                           HazardCase{"HardParking4", 18, false, true},
                                           HazardCase{"FreeRoam", 24, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionLevelsTest, PropsInFreeRoamBreakWithATap) {
  Play(24);
  std::vector<Destructible*> props = FindObjectsOfType<Destructible>();
  ASSERT_FALSE(props.empty());
  GameObject* bin = GameObject::Find("Bin1");
  ASSERT_NE(bin, nullptr);
  // The position is copied before the click because the bin is destroyed by it. From then on only
  // the Ref may be asked about the bin: it turns false, where the plain pointer would dangle.
  const Vector3 at = bin->transform().position();
  Ref<GameObject> whole(bin);
  PointerEvents::Click(*bin);
  world.Step();
  EXPECT_FALSE(whole);
  GameObject* broken = GameObject::Find("Brokenbin");
  ASSERT_NE(broken, nullptr);
  EXPECT_LT(Vec3::Distance(broken->transform().position(), at), 0.01f);
}

struct BadEntry {
  const char* name;
  const char* level;
  const char* error;
};
std::ostream& operator<<(std::ostream& os, const BadEntry& c) { return os << c.name; }

// Only the parser is exercised, on text, so there is no test world and no scene.
class MissionData : public ::testing::TestWithParam<BadEntry> {};

TEST_P(MissionData, ABadEntryIsReportedAndTheLevelKeepsItsPlace) {
  // A good level goes in front, which puts the bad entry at index 1; that is the number the
  // message has to name.
  const std::string text = std::string(R"({"levels": [{"mode": "Career", "spawn": [0,0,0], "destination": [0,0,5]},)") +
                           GetParam().level + "]}";
  std::vector<std::string> errors;
  LevelCatalogue catalogue = ContentData::ParseLevels(text, errors);
  // The bad level must stay in the list, since levels are picked by index and dropping one would
  // shift all those after it. What is left out is the bad part: no stop remains in it.
  ASSERT_EQ(catalogue.levels.size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("level 1: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
  EXPECT_TRUE(catalogue.levels[1].passengerStops.empty());
}

// Each row has one mistake in an otherwise complete level, so exactly one error is expected. In
// the second the kind is known but the candidates are 0, leaving nobody to pick up.
INSTANTIATE_TEST_SUITE_P(
    Entries, MissionData,
    ::testing::Values(
        BadEntry{"UnknownStopKind",
                 R"({"mode":"Career","spawn":[0,0,0],"destination":[0,0,5],"passengerStops":[{"kind":"taxiRank","position":[0,0,1]}]})",
                 "unknown stop kind \"taxiRank\""},
        BadEntry{"PickUpWithoutCandidates",
                 R"({"mode":"Career","spawn":[0,0,0],"destination":[0,0,5],"passengerStops":[{"kind":"pickUp","position":[0,0,1],"candidates":0}]})",
                 "a pick-up stop needs a candidate"},
        BadEntry{"UnknownProp",
                 R"({"mode":"FreeRoam","spawn":[0,0,0],"destination":[0,0,5],"props":[{"kind":"piano","position":[1,0,1]}]})",
                 "unknown prop kind \"piano\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kerbside
