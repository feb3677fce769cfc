// The scenario runner on the game's own content: refused lines, pressing HUD buttons, the
// script's driving input, the autopilot step, a short script from boot to a cleared level,
// and the exit status.

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "app/runner/ScriptReader.h"
#include "content/AutopilotDriver.h"
#include "content/ContentData.h"
#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "platform/engine/SceneQueries.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/InputField.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using nlohmann::json;
using runner::ScriptReader;

// Drives the scenario runner inside the test process, on the registered game content. Single steps
// go through RunLine and are judged by the returned JSON and by the live game objects; whole
// scripts go through the runner's own Run, and their answers are parsed back from the output
// stream. The runner carries its line number, error count and driving input from step to step, so
// a test's later checks depend on its earlier steps. Tests about flushing and broken input make
// further runners in the world that the fixture has booted.
class ScenarioRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;  // the counter lives for the process, as in a fresh launch
    RegisterGameContent(world.engine());
    // The runner is built with the fixture, before the content is registered, so booting has to
    // wait until here.
    runner.Boot();
  }

  // Each call counts as one more script line, which is the number that error texts carry.
  json Run(std::string_view line) { return runner.RunLine(line); }

  // Opens a level as a script does: choose it, load the level scene, wait for play.
  void OpenLevel(int level) {
    // The doubled braces are fmt's escape for JSON's own. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    ASSERT_TRUE(Run(fmt::format(R"({{"op":"set_pref","key":"SelectedLevel","int":{}}})", level)).contains("ok"));
    ASSERT_TRUE(Run(R"({"op":"load","scene":2})").contains("ok"));
    ASSERT_TRUE(Run(R"({"op":"wait","seconds":1})").contains("ok"));
  }

  // The component entry of `type` in an object dump.
  static json Component(const json& dump, const std::string& type) {
    for (const json& c : dump.at("object").at("components")) {
      if (c.at("type") == type) return c;
    }
    // Becomes a JSON null, so a caller checks is_null() before reading a field.
    return nullptr;
  }

  TestWorld world;
  std::ostringstream out;
  // Declared last, so it is destroyed before the stream it writes to and the world it runs in.
  ScenarioRunner runner{out};
};

// The line is an owned string because several cases are built from thousands of repeated
// characters.
struct BadLine {
  std::string line;
  const char* message;  // a fragment of the error text
};

TEST_F(ScenarioRunnerTest, RefusesBadLinesWithTheLineNumberAndGoesOn) {
  // With a level open there is an active GameControllerScript and a HUD, so the cases fail at the
  // check they aim at and not at a missing object.
  OpenLevel(0);
  // Some limits sit close together. 1e400 overflows a double, while 1e39 fits a double but not a
  // float. The limit of 7776000 frames is 86400 seconds at 90 frames each. Column 30 counts from 1
  // and is the first letter of oops.
  const BadLine cases[] = {
      {"not json", "not JSON"},
      {"[1, 2]", "a step is a JSON object"},
      {"{}", "missing \"op\""},
      {R"({"op":5})", "\"op\" must be a string"},
      {R"({"op":"fly"})", "unknown op \"fly\""},
      {R"({"op":"wait"})", "missing \"seconds\""},
      {R"({"op":"wait","seconds":-1})", "0 or more"},
      {R"({"op":"wait","seconds":"1"})", "\"seconds\" must be a number"},
      {R"({"op":"wait","seconds":1,"secnds":2})", "unknown field \"secnds\""},
      {R"({"op":"frames","n":1.5})", "\"n\" must be a whole number"},
      {R"({"op":"load","scene":42})", "no scene with build index 42"},
      {R"({"op":"call","type":"NoSuchType","method":"Go"})", "unknown type \"NoSuchType\""},
      {R"({"op":"call","type":"GameControllerScript","method":"Fly"})", "GameControllerScript has no bound operation \"Fly\""},
      {R"({"op":"call","type":"StartingScene","method":"GoToMainMenu"})", "no active StartingScene"},
      {R"({"op":"call","type":"GameControllerScript","method":"pauseElements"})", "takes 1 argument(s), got 0"},
      {R"({"op":"call","type":"GameControllerScript","method":"pauseElements","args":["x"]})", "must be int"},
      {R"({"op":"call","type":"GameControllerScript","method":"pauseElements","args":[null]})", "argument 1 must be a number"},
      {R"({"op":"call","type":"GameControllerScript","method":"pauseElements","args":3})", "\"args\" must be a list"},
      {R"({"op":"press","object":"HUD/NoSuchButton"})", "no object \"HUD/NoSuchButton\""},
      {R"({"op":"press","object":"HUD//PauseButton"})", "bad object path"},
      {R"({"op":"press","object":"Ground"})", "has no button"},
      {R"({"op":"pointer","object":"HUD/Brake"})", "missing \"down\""},
      {R"({"op":"key","key":"escape"})", "unknown key \"escape\""},
      {R"({"op":"drive","throttle":2})", "\"throttle\" must be between 0 and 1"},
      {R"({"op":"drive","steer":"left"})", "\"steer\" must be a number"},
      {R"({"op":"place","object":"player","position":[1, 2]})", "must be [x, y, z]"},
      {R"({"op":"place","object":"Nowhere","position":[0, 0, 0]})", "no object \"Nowhere\""},
      {R"({"op":"place","object":"player","position":[1e9, 0, 0]})", "must stay within"},
      {R"({"op":"set_pref","key":"Probe","int":1.5})", "\"int\" must be a whole number"},
      {R"({"op":"set_pref","key":"Probe"})", "exactly one of"},
      {R"({"op":"set_pref","key":"Probe","int":1,"string":"x"})", "exactly one of"},
      {R"({"op":"set_pref","key":"","int":1})", "must not be empty"},
      {R"({"op":"autopilot","to":"moon"})", "\"to\" must be"},
      {R"({"op":"dump","what":"everything"})", "unknown dump \"everything\""},
      {R"({"op":"dump","what":"object"})", "missing \"object\""},
      {R"({"op":"dump","what":"find","type":"Nope"})", "unknown type \"Nope\""},
      {R"({"op":"dump","what":"prefs","object":"HUD"})", "unknown field \"object\""},
      {R"({"op":"wait","seconds":2e7})", "\"seconds\" must be at most 86400 (a day of game time)"},
      {R"({"op":"frames","n":100000000})", "\"n\" must be at most 7776000"},
      {R"({"op":"wait","seconds":1e400})", "the number 1e400 is out of range"},
      {R"({"op": "wait", "seconds": 1, oops})", "not JSON at column 30: syntax error"},
      {R"({"op":"set_pref","key":"Probe","float":1e39})", "\"float\" must be a finite number"},
      {R"({"op":"call","type":"GameControllerScript","method":"pauseElements","args":[1e39]})", "out of range"},
      {R"({"op":"wait","seconds":[[[[[[[[[[1]]]]]]]]]]})", "nested deeper than 8 levels"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 8 levels"},
      {R"({"op":"type","object":"Ground","text":"x"})", "\"Ground\" has no input field"},
      {R"({"op":"type","object":"HUD/PauseButton"})", "missing \"text\""},
      {R"({"op":"press","object":"HUD/PauseButton#2"})", "no object \"HUD/PauseButton#2\""},
      // Whatever the script says is echoed cut short.
      {"\"" + std::string(5000, 'x') + "\"", "a step is a JSON object, got \"xxx"},
      {R"({"op":")" + std::string(5000, 'y') + "\"}", "unknown op \"yyy"},
      {R"({"op":"press","object":")" + std::string(5000, 'z') + "\"}", "no object \"zzz"},
      {R"({"op":"set_pref","key":"Probe","int":")" + std::string(5000, '1') + "\"}", "\"int\" must be a whole number"},
      {R"({"op":"wait","seconds":)" + std::string(5000, '1') + "}", "is out of range"},
  };
  // Taken as text to be compared after the loop; the JSON library sorts object keys, so equal
  // settings give equal text.
  const std::string stateBefore = Run(R"({"op":"dump","what":"prefs"})").dump();
  for (const BadLine& c : cases) {
    // Read before the step runs. OpenLevel used three lines and the dump a fourth, so the first
    // bad line is number 5.
    const int line = runner.lineNumber() + 1;
    json answer = Run(c.line);
    // Fatal, because reading the missing "error" field below would throw.
    ASSERT_TRUE(answer.contains("error")) << c.line << " -> " << answer.dump();
    const std::string text = answer.at("error");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(fmt::format("line {}: ", line), 0), 0u) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.line.substr(0, 200) << " -> " << text;
    EXPECT_EQ(text.find("json.exception"), std::string::npos) << text;  // our words, not the library's
    // Picks the cases made of thousands of characters, whose echo has to be shortened; the short
    // cases could not show it.
    if (c.line.size() > 1000) {
      EXPECT_LT(text.size(), 400u) << text.substr(0, 400);
    }
    // The error is the sole field, so a refused step does not also report a result.
    EXPECT_EQ(answer.size(), 1u);
  }
  // The steps that opened the level and dumped the settings add nothing to the count.
  EXPECT_EQ(runner.errorCount(), static_cast<int>(std::size(cases)));
  EXPECT_EQ(runner.exitStatus(), 2);
  // Nothing was changed by the refused lines, and the run goes on.
  EXPECT_EQ(Run(R"({"op":"dump","what":"prefs"})").dump(), stateBefore);
  // The refused pauseElements calls have not paused the game.
  EXPECT_EQ(FindObjectOfType<GameControllerScript>()->state(), GameControllerScript::GameState::isGamePlay);
  // A number written as 2.0 passes as whole, unlike the 1.5 refused above.
  EXPECT_EQ(Run(R"({"op":"frames","n":2.0})").at("frames"), 2);
}

TEST_F(ScenarioRunnerTest, PressReachesHudButtonsAndSaysWhenItCannot) {
  OpenLevel(0);
  GameControllerScript& gc = *FindObjectOfType<GameControllerScript>();

  // A button that exists but cannot be pressed is no script error: the step answers ok, with
  // reached false and the reason. Only a path that names nothing, or an object without a button,
  // is refused.
  json hidden = Run(R"({"op":"press","object":"HUD/LevelClearDialog/Next"})");
  EXPECT_EQ(hidden.at("ok"), "press");
  EXPECT_EQ(hidden.at("reached"), false);
  EXPECT_EQ(hidden.at("why"), "the object is inactive");

  json pause = Run(R"({"op":"press","object":"HUD/PauseButton"})");
  EXPECT_EQ(pause.at("reached"), true);
  // No frames or wait step comes between, so the click has taken effect by the time the press is
  // answered.
  EXPECT_EQ(gc.state(), GameControllerScript::GameState::isPause);
  EXPECT_EQ(Run(R"({"op":"press","object":"HUD/PauseDialog/Resume"})").at("reached"), true);
  EXPECT_EQ(gc.state(), GameControllerScript::GameState::isGamePlay);

  // A press-and-hold pedal: held down, then released.
  VehicleController& car = *VehicleRegistry::ActivePlayerVehicle();
  // The pointer stays down after this step ends, until a step with down false lifts it.
  EXPECT_EQ(Run(R"({"op":"pointer","object":"HUD/Throttle","down":true})").at("reached"), true);
  EXPECT_EQ(car.input().throttle, 1.0f);
  EXPECT_EQ(Run(R"({"op":"pointer","object":"HUD/Throttle","down":false})").at("reached"), true);
  EXPECT_EQ(car.input().throttle, 0.0f);
  // Releasing a control that is not held is answered like a press that did not arrive, with a
  // reason.
  json again = Run(R"({"op":"pointer","object":"HUD/Throttle","down":false})");
  EXPECT_EQ(again.at("reached"), false);
  EXPECT_EQ(again.at("why"), "it is not pressed");
  // The two steps that reached nothing left the error count at zero.
  EXPECT_EQ(runner.errorCount(), 0);
}

TEST_F(ScenarioRunnerTest, DriveInputReachesAVehicleSpawnedLater) {
  json drive = Run(R"({"op":"drive","throttle":0.5,"steer":-0.25})");
  EXPECT_EQ(drive.at("ok"), "drive");
  EXPECT_TRUE(drive.at("vehicle").is_null());  // nothing to drive on the boot screen yet
  OpenLevel(0);
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(car, nullptr);
  // These values were given before the level was loaded, so the runner has kept them and handed
  // them to the new car.
  EXPECT_EQ(car->input().throttle, 0.5f);
  EXPECT_EQ(car->input().steer, -0.25f);
  // A control that the step leaves out counts as 0.
  EXPECT_EQ(car->input().brake, 0.0f);
  // A later drive step replaces the whole input.
  Run(R"({"op":"drive","brake":1})");
  EXPECT_EQ(car->input().throttle, 0.0f);
  EXPECT_EQ(car->input().brake, 1.0f);
}

TEST_F(ScenarioRunnerTest, TheAutopilotStepParksAndADriveStepTakesTheWheelBack) {
  // With no level open there is no car to steer, and here that is a real error, the single one
  // counted at the end of the test.
  EXPECT_NE(Run(R"({"op":"autopilot","to":"destination"})").at("error").get<std::string>().find("no player vehicle"),
            std::string::npos);
  OpenLevel(0);
  json started = Run(R"({"op":"autopilot","to":"destination"})");
  EXPECT_EQ(started.at("state"), "driving");
  Run(R"({"op":"wait","seconds":3})");
  EXPECT_EQ(Run(R"({"op":"dump","what":"scene"})").at("scene").at("autopilot"), "driving");
  // Any driving input from the script ends the autopilot, even while it is still on its way.
  Run(R"({"op":"drive","brake":1})");
  EXPECT_EQ(AutopilotDriver::State(), "off");

  // Starts again from wherever the first three seconds and the braking left the car, not from the
  // level's spawn point.
  Run(R"({"op":"autopilot","to":"destination"})");
  Run(R"({"op":"wait","seconds":30})");
  // Success is read from the saved progress, so the car has to have parked well enough for the
  // game itself to clear the level.
  EXPECT_EQ(Run(R"({"op":"dump","what":"prefs"})").at("prefs").at("Level_0_Completed"), (json{{"int", 1}}));
  EXPECT_EQ(runner.errorCount(), 1);
}

TEST_F(ScenarioRunnerTest, AShortScriptClearsTheFirstLevel) {
  const LevelEntry& level = ContentData::Levels().levels.at(0);
  // The target pose comes from the level data, so the script still parks in the bay if the level
  // is changed.
  const kit::Pose bay = level.destination;
  // The first step also carries a "note" field, which is accepted, whereas a misspelt field is
  // refused elsewhere. The car is placed in the bay directly, and the six seconds after it give
  // the game time to judge the parking.
  const std::string script =
      R"({"op":"set_pref","key":"SelectedLevel","int":0,"note":"the first easy parking level"})"
      "\n"
      R"({"op":"load","scene":2})"
      "\n\n"  // a blank line is skipped
      R"({"op":"wait","seconds":1})"
      "\n"
      R"({"op":"dump","what":"prefs"})"
      "\n"
      R"({"op":"dump","what":"scene"})"
      "\n"
      R"({"op":"call","type":"GameControllerScript","method":"toggleEngine"})"
      "\n" +
      fmt::format(R"({{"op":"place","object":"player","position":[{},{},{}],"yaw":{}}})", bay.position.x,
                  bay.position.y, bay.position.z, bay.yaw) +
      "\n"
      R"({"op":"wait","seconds":6})"
      "\n"
      R"({"op":"dump","what":"prefs"})"
      "\n"
      R"({"op":"dump","what":"object","object":"GameManager"})"
      "\n"
      R"({"op":"dump","what":"find","type":"ParkingPrecisionFinalDestination"})"
      "\n";
  std::istringstream in(script);
  EXPECT_EQ(runner.Run(in), 0);

  std::vector<json> answers;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
  // The answers follow the steps: 0 to 2 choose, load and wait, 3 and 4 are dumps before parking,
  // 5 to 7 start the engine, place the car and wait, and 8 to 10 are the dumps afterwards.
  ASSERT_EQ(answers.size(), 11u);  // one answer a step, none for the blank line

  EXPECT_EQ(answers[0], (json{{"ok", "set_pref"}, {"key", "SelectedLevel"}}));
  EXPECT_EQ(answers[1].at("scene"), 2);
  // One second of game time is 90 frames.
  EXPECT_EQ(answers[2].at("frames"), 90);
  const json& firstRun = answers[3].at("prefs");
  EXPECT_EQ(firstRun.at("Cash"), (json{{"int", 5000}}));
  EXPECT_EQ(firstRun.at("SelectedLevel"), (json{{"int", 0}}));
  // The key is missing before parking, so finding it later shows that this run cleared the level.
  EXPECT_FALSE(firstRun.contains("Level_0_Completed"));
  const json& scene = answers[4].at("scene");
  // Looks for scene 2 among the open ones, since others may be open beside it.
  EXPECT_NE(std::find(scene.at("open").begin(), scene.at("open").end(), 2), scene.at("open").end());
  EXPECT_EQ(scene.at("timeScale"), 1.0);
  EXPECT_EQ(scene.at("frameCount"), 92);  // boot, load, then the wait
  EXPECT_EQ(answers[5].at("object"), "GameManager");
  EXPECT_EQ(answers[6].at("ok"), "place");
  // Index 2 is z. The pose went through decimal text and back, hence the small tolerance.
  EXPECT_NEAR(answers[6].at("position")[2].get<double>(), bay.position.z, 1e-3);

  const json& cleared = answers[8].at("prefs");
  EXPECT_EQ(cleared.at("Level_0_Completed"), (json{{"int", 1}}));
  EXPECT_EQ(cleared.at("Level_1_Unlocked"), (json{{"int", 1}}));
  // The 5000 of a fresh profile and 2000 for the level.
  EXPECT_EQ(cleared.at("Cash"), (json{{"int", 7000}}));
  const json controller = Component(answers[9], "GameControllerScript");
  // Fatal, because reading a field from a null entry would throw.
  ASSERT_FALSE(controller.is_null()) << answers[9].dump();
  EXPECT_EQ(controller.at("currentState"), "isLevelClear");
  EXPECT_EQ(answers[10].at("find"), (json{"PrecisionBay"}));
}

TEST_F(ScenarioRunnerTest, ExitStatusIsTwoOnceAnyLineWasRefused) {
  std::istringstream good(R"({"op":"frames","n":3})"
                          "\n"
                          R"({"op":"dump","what":"log"})"
                          "\n");
  EXPECT_EQ(runner.Run(good), 0);
  std::istringstream bad(R"({"op":"frames","n":1})"
                         "\n"
                         R"({"op":"warp"})"
                         "\n"
                         R"({"op":"frames","n":1})"
                         "\n");
  // The same runner plays the second script, so its status and its line numbers continue from the
  // first.
  EXPECT_EQ(runner.Run(bad), 2);
  std::vector<std::string> lines;
  std::istringstream answers(out.str());
  for (std::string line; std::getline(answers, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(json::parse(lines[3]).at("error"), "line 4: unknown op \"warp\"");
  EXPECT_EQ(json::parse(lines[4]).at("ok"), "frames");  // the run went on after the error
  // The log dump holds the boot's lines, then starts afresh.
  EXPECT_TRUE(json::parse(lines[1]).at("log").is_array());
}

TEST_F(ScenarioRunnerTest, EveryPrintedPathNamesOneObjectAndStepsTakeIt) {
  OpenLevel(3);  // three cones in a row
  const std::string cones = "Levels/Level3/Elements/Cone";
  std::vector<std::string> found = Run(R"({"op":"dump","what":"find","type":"Rigidbody"})").at("find");
  // A set drops repeats, so equal sizes mean that no path occurs twice.
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()).size(), found.size()) << "a path is printed twice";
  std::vector<std::string> here;
  for (const std::string& path : found) {
    if (path.starts_with(cones)) here.push_back(path);
  }
  // The whole list is compared, which also fixes the order and shows that numbering starts at 1.
  EXPECT_EQ(here, (std::vector<std::string>{cones + "#1", cones + "#2", cones + "#3"}));

  // The second cone moves; the first stays where it was.
  auto position = [&](const std::string& path) {
    json dump = Run(fmt::format(R"({{"op":"dump","what":"object","object":"{}"}})", path));
    // The dump has to print the path it was asked for, so a printed path can be fed back into a
    // step.
    EXPECT_EQ(dump.at("object").at("path"), path);
    return dump.at("object").at("position");
  };
  // Read before the second cone moves. If the number in the path were ignored, the step would move
  // this one and the later comparison would fail.
  const json first = position(cones + "#1");
  json placed = Run(fmt::format(R"({{"op":"place","object":"{}#2","position":[5,0,7]}})", cones));
  EXPECT_EQ(placed.at("object"), cones + "#2");
  // The JSON library compares whole and floating numbers by value, so 5 equals 5.0.
  EXPECT_EQ(position(cones + "#2"), (json{5, 0, 7}));
  EXPECT_EQ(position(cones + "#1"), first);
  // A plain name still takes the first of them.
  EXPECT_EQ(Run(fmt::format(R"({{"op":"dump","what":"object","object":"{}"}})", cones)).at("object").at("path"),
            cones + "#1");
  // Answers print the same form, and a name that looks numbered keeps its own number.
  world.Create("Gate#2");
  // The last number is the position among objects of the same name and the rest is the name. Plain
  // Gate#2 would ask for the second object called Gate, so the lone object has to be written
  // Gate#2#1.
  EXPECT_EQ(Run(R"({"op":"dump","what":"object","object":"Gate#2#1"})").at("object").at("path"), "Gate#2#1");
  EXPECT_EQ(runner.errorCount(), 0);
}

TEST_F(ScenarioRunnerTest, TheTypeStepTypesIntoAnInputFieldAsAPlayerWould) {
  GameObject& form = world.Create("Form");
  std::vector<InputField*> fields;
  std::vector<std::string> heard;
  // Both fields get the same name and parent, so only the number in the path tells them apart.
  for (int i = 0; i < 2; ++i) {
    GameObject& plate = world.Create("Plate", &form.transform());
    auto& field = plate.AddComponent<InputField>();
    // The index is captured by value because the loop variable is gone when the listener runs; it
    // marks which field spoke.
    field.onValueChanged.AddListener(
        [&heard, i](const std::string& t) { heard.push_back(fmt::format("{} change {}", i, t)); });
    field.onEndEdit.AddListener([&heard, i](const std::string& t) { heard.push_back(fmt::format("{} end {}", i, t)); });
    fields.push_back(&field);
  }
  fields[1]->SetCharacterLimit(5);

  json typed = Run(R"({"op":"type","object":"Form/Plate#2","text":"KB-2024"})");
  // KB-2024 has seven characters and the limit is five, so the field keeps KB-20, and the answer
  // gives the kept text, not the requested one.
  EXPECT_EQ(typed, (json{{"ok", "type"}, {"object", "Form/Plate#2"}, {"text", "KB-20"}, {"reached", true}}));
  // The text arrives as one change and not one for each letter, followed by one end of editing.
  EXPECT_EQ(heard, (std::vector<std::string>{"1 change KB-20", "1 end KB-20"}));
  EXPECT_EQ(fields[0]->text(), "");

  // The same text again changes nothing, but editing still ends.
  heard.clear();
  Run(R"({"op":"type","object":"Form/Plate#2","text":"KB-20"})");
  EXPECT_EQ(heard, (std::vector<std::string>{"1 end KB-20"}));

  heard.clear();
  // A field that is switched off answers like an unreachable button: no error, no event and no
  // change of text.
  fields[0]->interactable = false;
  json refused = Run(R"({"op":"type","object":"Form/Plate#1","text":"X"})");
  EXPECT_EQ(refused.at("reached"), false);
  EXPECT_EQ(refused.at("why"), "it is not interactable");
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(fields[0]->text(), "");
}

// A stream buffer that notes how much had been written each time it was flushed.
class FlushLog : public std::stringbuf {
 public:
  std::vector<size_t> flushedAt;

 protected:
  // A flush of the stream ends up here. The size is everything written so far, and returning 0
  // reports success.
  int sync() override {
    flushedAt.push_back(str().size());
    return 0;
  }
};

TEST_F(ScenarioRunnerTest, EachAnswerIsFlushedAsItIsWritten) {
  FlushLog log;
  std::ostream answers(&log);
  // This runner is not booted itself; the fixture's runner has already booted the world.
  ScenarioRunner fileRunner(answers);
  std::istringstream script(R"({"op":"frames","n":1})"
                            "\n"
                            R"({"op":"warp"})"
                            "\n"
                            R"({"op":"frames","n":1})"
                            "\n");
  fileRunner.Run(script);
  std::vector<size_t> lineEnds;
  const std::string written = log.str();
  for (size_t i = 0; i < written.size(); ++i) {
    // One past the line end is the count of characters written up to and including it, the same
    // measure that the flush log holds.
    if (written[i] == '\n') lineEnds.push_back(i + 1);
  }
  ASSERT_EQ(lineEnds.size(), 3u);
  // Each answer needs a flush exactly at its end; further flushes would do no harm. Without this,
  // someone reading the output during a run could see answers late.
  for (size_t end : lineEnds) {
    EXPECT_NE(std::find(log.flushedAt.begin(), log.flushedAt.end(), end), log.flushedAt.end()) << written;
  }
}

// Hands out `text`, then fails as a broken disk would.
class FailingInput : public std::streambuf {
 public:
  // The text is moved into the member first, since the read pointers point into it. They would be
  // wrong in a copy of this object.
  explicit FailingInput(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called once the text is used up. Throwing, where an ordinary buffer would report the end of
  // input, separates a failed read from a finished script.
  int_type underflow() override { throw std::ios_base::failure("read", std::error_code(EIO, std::generic_category())); }

 private:
  std::string text_;
};

TEST_F(ScenarioRunnerTest, InputThatIsNoScriptIsAnsweredWithAnError) {
  // A good step placed around the bad input shows whether reading goes on after it.
  const std::string frame = R"({"op":"frames","n":1})";
  struct Case {
    const char* what;
    std::string input;
    bool fails;                         // the input stream fails after the text
    std::vector<std::string> expected;  // "ok" or a fragment of each answer's error
  };
  // 10 << 20 is 10485760 bytes, ten times the limit, yet only that line is lost. In the second
  // case 1048575 spaces and the 7 make exactly 1048576 bytes, which is still accepted, so the
  // complaint is about the content. Its last step has no line end and runs all the same. The
  // explicit length 4 keeps the NUL inside the string.
  const Case cases[] = {
      {"a 10 MB line",
       frame + "\n" + std::string(10 << 20, '[') + "\n" + frame + "\n",
       false,
       {"ok", "line 2: longer than 1048576 bytes (1 MiB); the line is skipped", "ok"}},
      {"a line of exactly 1 MiB",
       std::string(ScriptReader::kLongestLine - 1, ' ') + "7\n" + frame,
       false,
       {"line 1: a step is a JSON object, got 7", "ok"}},
      {"a NUL byte",
       frame + "\n" + std::string("{\0}\n", 4) + frame + "\n",
       false,
       {"ok", "line 2: holds a NUL byte, so the input is not a text script; nothing more is read"}},
      {"a failed read",
       frame + "\n" + frame,
       true,
       {"ok", "line 2: the script could not be read further (Input/output error)"}},
  };
  // The NUL case gives two answers for three lines because reading stops there. In the failing
  // case the second step is complete JSON but has no line end when the read fails, so it is not
  // run.
  for (const Case& c : cases) {
    std::ostringstream answers;
    // A new runner for each case starts its line numbers at 1 again.
    ScenarioRunner fresh(answers);
    FailingInput failing(c.input);
    std::istringstream plain(c.input);
    // The two buffers are unrelated pointer types, so one is cast to the base class to give the
    // conditional a common type.
    std::istream in(c.fails ? static_cast<std::streambuf*>(&failing) : plain.rdbuf());
    EXPECT_EQ(fresh.Run(in), 2) << c.what;
    std::vector<std::string> got;
    std::istringstream lines(answers.str());
    for (std::string line; std::getline(lines, line);) {
      json answer = json::parse(line);
      got.push_back(answer.contains("ok") ? "ok" : answer.at("error").get<std::string>());
    }
    // The lists are compared for equality, so each error text has to match in full.
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kerbside

namespace kerbside {
namespace {

TEST_F(ScenarioRunnerTest, TheAdsStepSetsOneNetworkOrAllAndRefusesBadValues) {
  // With no network named, the values go to all three; "fill" is reported back as fillRate and
  // "seconds" as adSeconds.
  json all = Run(R"({"op":"ads","fill":0.5,"delay":0,"seconds":3})");
  ASSERT_EQ(all["ok"], "ads") << all.dump();
  for (const char* network : {"primary", "second", "video"}) {
    EXPECT_EQ(all["ads"][network]["fillRate"], 0.5) << network;
    EXPECT_EQ(all["ads"][network]["adSeconds"], 3.0) << network;
  }
  json one = Run(R"({"op":"ads","network":"video","outcome":"no_fill"})");
  EXPECT_EQ(one["ads"]["video"]["outcome"], "no_fill");
  // Naming one network leaves the others as they were.
  EXPECT_EQ(one["ads"]["primary"]["outcome"], "completed");

  // In turn: an unknown network, a fill above 1, an unknown outcome and an unknown field.
  for (const char* bad : {R"({"op":"ads","network":"tv"})", R"({"op":"ads","fill":2})",
                          R"({"op":"ads","outcome":"watched"})", R"({"op":"ads","colour":1})"}) {
    json answer = Run(bad);
    EXPECT_TRUE(answer.contains("error")) << bad << " -> " << answer.dump();
  }
  // A step without any setting just reports the current ones. The 0.5 from the first step is still
  // there, so the refused fill of 2 was not stored.
  EXPECT_EQ(Run(R"({"op":"ads"})")["ads"]["primary"]["fillRate"], 0.5) << "a refused step changed nothing";
}

}  // namespace
}  // namespace kerbside
