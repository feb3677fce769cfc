// The sim scripts shipped in data/scripts, run through the scenario runner.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Paths.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using nlohmann::json;

// The state of the first component of `type` in each object dump of `answers`, in order.
std::vector<json> Dumped(const std::vector<json>& answers, const std::string& path, const std::string& type) {
  // Gives at most one entry per answer, so an index into the result is the position of a dump in
  // the script. Answers without an object dump, for another path or lacking the component are
  // skipped, which is why callers check the size before indexing.
  std::vector<json> found;
  for (const json& answer : answers) {
    if (!answer.contains("object") || !answer["object"].is_object() || answer["object"]["path"] != path) continue;
    for (const json& c : answer["object"]["components"]) {
      if (c["type"] == type) {
        found.push_back(c);
        break;
      }
    }
  }
  return found;
}

// Boots the game in `world` and plays data/scripts/`name`; every line must run.
std::vector<json> RunScript(TestWorld& world, const std::string& name) {
  // A static counter outlives each TestWorld, so it is reset here to keep one test's count from
  // reaching the next.
  Constants::adsCounter = 0;
  RegisterGameContent(world.engine());
  Analytics::Initialise("test-key", "test-secret");
  std::ifstream script(Paths::ContentDir() / "scripts" / name);
  // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(script) << "data/scripts/" << name;
  std::ostringstream out;
  ScenarioRunner runner(out);
  runner.Boot();
  // On failure the whole output is printed, which shows the answers up to the step that went
  // wrong.
  EXPECT_EQ(runner.Run(script), 0) << out.str();
  std::vector<json> answers;
  std::istringstream lines(out.str());
  // The runner writes one JSON document per line. Answers keep the script's order, and the tests
  // rely on that when they pick one by position.
  for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
  return answers;
}

std::vector<std::string> Strings(const json& list) { return list.get<std::vector<std::string>>(); }

TEST(SimScriptTest, ThreeConesUseUpTheChancesAndTheLevelFailsASecondLater) {
  TestWorld world;
  const std::vector<json> answers = RunScript(world, "three_cones.jsonl");
  std::vector<std::string> chances;
  for (const json& text : Dumped(answers, "ParkingHUD/Chances", "Text")) chances.push_back(text["text"]);
  // Comparing the whole list checks the number of dumps as well as their order, so adding a dump
  // of this text to the script means extending the list.
  EXPECT_EQ(chances, (std::vector<std::string>{"3/3", "2/3", "1/3", "0/3"}));

  const std::vector<json> parking = Dumped(answers, "ParkingLevelManager", "ParkingLevelManager");
  ASSERT_EQ(parking.size(), 1u);
  EXPECT_EQ(parking[0]["hitsCount"], 3);
  EXPECT_EQ(parking[0]["failureScheduled"], true);

  // Playing with no chances left, then failed once the second has passed.
  std::vector<std::string> states;
  for (const json& gc : Dumped(answers, "GameManager", "GameControllerScript")) states.push_back(gc["currentState"]);
  EXPECT_EQ(states, (std::vector<std::string>{"isGamePlay", "isGameOver"}));
  // The script has to end with its log dump, because the last answer is the one read. The entry
  // must match in full, not in part.
  const json& log = answers.back().at("log");
  EXPECT_NE(std::find(log.begin(), log.end(), "Analytics: F_L_3"), log.end()) << log.dump();
}

TEST(SimScriptTest, TheDoubleRewardPaysOnlyForAVideoWatchedToItsEnd) {
  TestWorld world;
  const std::vector<json> answers = RunScript(world, "double_reward.jsonl");

  const std::vector<json> house = Dumped(answers, "Ads", "HouseAdScreen");
  ASSERT_EQ(house.size(), 1u);
  EXPECT_EQ(house[0]["showing"], true);
  EXPECT_EQ(house[0]["source"], "Rewarded video from the primary ad network");
  std::vector<std::string> cash;
  for (const json& text : Dumped(answers, "HUD/LevelClearDialog/Cash", "Text")) cash.push_back(text["text"]);
  // The total is still 7000 at the second dump and gains 2000 by the third, so a payment made too
  // early would show up in the middle value.
  EXPECT_EQ(cash, (std::vector<std::string>{"7000", "7000", "9000"}));
  // Read by position from the end: the script must keep its prefs dump as the last step but one.
  const json& prefs = answers[answers.size() - 2].at("prefs");
  EXPECT_EQ(prefs.at("Cash").at("int"), 9000) << prefs.dump();
  EXPECT_EQ(prefs.at("RewardWacthed").at("int"), 0);
}

TEST(SimScriptTest, TheMenuOpensTheLevelThePlayerChoosesOnceItIsUnlocked) {
  TestWorld world;
  const std::vector<json> answers = RunScript(world, "menu_play.jsonl");
  std::vector<json> scenes, selected;
  for (const json& a : answers) {
    // Only answers whose "scene" is an object are scene dumps; "open" lists the scenes open at
    // that moment.
    if (a.contains("scene") && a["scene"].is_object()) scenes.push_back(a["scene"]["open"]);
    if (a.contains("prefs")) selected.push_back(a["prefs"]["SelectedLevel"]["int"]);
  }
  ASSERT_EQ(scenes.size(), 2u);
  // A list of exactly one scene, so a second scene left open beside it would fail the comparison.
  EXPECT_EQ(scenes[0], json::array({1}));
  EXPECT_EQ(scenes[1], json::array({2}));
  EXPECT_EQ(selected, (std::vector<json>{0, 1}));
  for (const json& a : answers) {
    // A successful answer carries its step's name under "ok". The default of an empty text lets
    // answers without that key pass through the loop.
    if (a.value("ok", "") == "press") {
      EXPECT_EQ(a["reached"], true) << a.dump();
    }
  }
}

TEST(SimScriptTest, TheTaxiPicksUpOnePassengerDropsThemOffAndClearsTheLevel) {
  TestWorld world;
  const std::vector<json> answers = RunScript(world, "taxi_passenger.jsonl");
  const std::vector<json> pickUp = Dumped(answers, "Levels/Level6/Elements/PickUp1", "PassengerPickupController");
  // The three dumps follow the stop through its stages: before the taxi is held, while stopVehicle
  // is set, and once it has finished.
  ASSERT_EQ(pickUp.size(), 3u);
  const std::vector<std::string> chosen = Strings(pickUp[0]["passengers"]);
  ASSERT_EQ(chosen.size(), 1u) << "one passenger of the three waits at the stop";
  // Any of the three may be the one waiting, so the name is kept in chosen and compared again
  // aboard the taxi and at the drop-off.
  EXPECT_TRUE(chosen[0] == "Passenger0" || chosen[0] == "Passenger1" || chosen[0] == "Passenger2") << chosen[0];
  EXPECT_EQ(pickUp[0]["stopVehicle"], false);
  EXPECT_EQ(pickUp[1]["stopVehicle"], true);
  EXPECT_EQ(pickUp[2]["finished"], true);

  const std::vector<json> taxi = Dumped(answers, "Taxi", "VehicleWaypoints");
  ASSERT_EQ(taxi.size(), 2u);
  EXPECT_EQ(Strings(taxi[0]["vehiclePassengers"]), chosen) << "aboard after the pick-up";
  EXPECT_TRUE(taxi[1]["vehiclePassengers"].empty()) << "nobody aboard after the drop-off";
  const std::vector<json> parked = Dumped(answers, "Taxi", "Transform");
  // JSON numbers are compared exactly, with no tolerance, so the taxi must stand precisely on this
  // point at its first dump.
  EXPECT_EQ(parked[0]["position"], json::parse("[-20.0, 0.0, -400.0]")) << "parked on the pick-up stop";
  bool faded = false;
  for (const json& a : answers) {
    if (a.contains("object") && a["object"].is_object() && a["object"]["path"] == "PassengerFader") {
      // activeSelf belongs to the object itself rather than to a component, so Dumped cannot fetch
      // it. With several dumps the last one decides, and with none the flag stays false.
      faded = a["object"]["activeSelf"];
    }
  }
  EXPECT_TRUE(faded) << "the fade covers the boarding";

  const std::vector<json> dropOff = Dumped(answers, "Levels/Level6/Elements/DropOff2", "PassengerPickupController");
  ASSERT_EQ(dropOff.size(), 1u);
  // Matching the name, not just the count, proves that the same passenger who boarded is the one
  // let out.
  EXPECT_EQ(Strings(dropOff[0]["passengers"]), chosen) << "the passenger picked up gets off";

  const std::vector<json> game = Dumped(answers, "GameManager", "GameControllerScript");
  ASSERT_EQ(game.size(), 1u);
  EXPECT_EQ(game[0]["currentState"], "isLevelClear");
  const json& log = answers.back().at("log");
  EXPECT_NE(std::find(log.begin(), log.end(), "Analytics: C_L_6"), log.end()) << log.dump();
}

TEST(SimScriptTest, FourCrashesFailTheFreeRoamAndAFifthFailsItAgain) {
  TestWorld world;
  const std::vector<json> answers = RunScript(world, "four_crashes.jsonl");
  std::vector<float> health, fills;
  for (const json& c : Dumped(answers, "Levels/Level24/Elements/VehicleHealth", "TrafficDamageController")) {
    health.push_back(c["currentHealth"]);
  }
  for (const json& c : Dumped(answers, "HUD/HealthBar/Fill", "Image")) fills.push_back(c["fillAmount"]);
  // Health is not held at zero: the fifth crash takes it from 0 to -1.
  EXPECT_EQ(health, (std::vector<float>{3, 2, 1, 0, -1}));
  // One value more than health, starting with the full bar. The fill is health over 4, so 3 gives
  // 0.75, while -1 still shows as 0. These fractions are exact in binary, which makes comparing
  // floats for equality sound here.
  EXPECT_EQ(fills, (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 0, 0}));
  std::vector<std::string> states;
  for (const json& gc : Dumped(answers, "GameManager", "GameControllerScript")) states.push_back(gc["currentState"]);
  // The state changes at the fourth dump, the same one in which health reads 0, and stays there
  // for the fifth.
  EXPECT_EQ(states, (std::vector<std::string>{"isGamePlay", "isGamePlay", "isGamePlay", "isGameOver", "isGameOver"}));
  bool flashShown = false;
  for (const json& a : answers) {
    if (a.contains("object") && a["object"].is_object() && a["object"]["path"] == "HUD/DamageFlash") {
      // Overwritten by each dump of the flash, so the last one counts.
      flashShown = a["object"]["activeSelf"];
    }
  }
  EXPECT_TRUE(flashShown);
  const json& log = answers.back().at("log");
  // Counted rather than searched for, so a repeated entry in the final log dump would fail the
  // test even though two dumps show the game over.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Analytics: F_L_24"), 1) << log.dump();
}

}  // namespace
}  // namespace kerbside
