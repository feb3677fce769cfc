// data/scripts/menu_career.jsonl through the scenario runner: a fresh player buys the
// Saloon, clears the last easy parking level, sees the new-mode popup, and finds Career
// open on the level screen with the lock hints on the modes after it. Also what the texts
// and buttons dumps list.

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

class MenuScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;
    RegisterGameContent(world.engine());
    Analytics::Initialise("test-key", "test-secret");
  }

  // Every answer of a run of `script`.
  std::vector<json> Run(std::istream& script) {
    std::ostringstream out;
    ScenarioRunner runner(out);
    runner.Boot();
    status = runner.Run(script);
    std::vector<json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
    return answers;
  }

  // The text at `path` in a texts dump, or "<none>".
  static std::string TextOf(const json& dump, const std::string& path) {
    for (const json& t : dump.at("texts")) {
      if (t["path"] == path) return t["text"];
    }
    return "<none>";
  }
  static std::vector<std::string> Buttons(const json& dump, const std::string& under) {
    std::vector<std::string> paths;
    for (const json& b : dump.at("buttons")) {
      const std::string path = b["path"];
      if (path.starts_with(under)) paths.push_back(path.substr(under.size()));
    }
    return paths;
  }
  static std::vector<json> All(const std::vector<json>& answers, const char* kind) {
    std::vector<json> found;
    std::copy_if(answers.begin(), answers.end(), std::back_inserter(found), [&](const json& a) { return a.contains(kind); });
    return found;
  }

  TestWorld world;
  int status = -1;
};

TEST_F(MenuScriptTest, BuyingTheSaloonAndClearingLevelFourOpensCareer) {
  std::ifstream script(Paths::ContentDir() / "scripts" / "menu_career.jsonl");
  ASSERT_TRUE(script) << "data/scripts/menu_career.jsonl";
  const std::vector<json> answers = Run(script);
  ASSERT_EQ(status, 0) << answers.back().dump();
  const std::vector<json> texts = All(answers, "texts");
  const std::vector<json> buttons = All(answers, "buttons");
  ASSERT_EQ(texts.size(), 5u);
  ASSERT_EQ(buttons.size(), 3u);

  // A fresh profile: every mode but the first carries its hint.
  const std::string modes = "MenuCanvas/LevelScreen/Modes/";
  EXPECT_EQ(TextOf(texts[0], modes + "Career/Lock/LockText"), "Complete Level 5 of Mode EasyParking to Unlock");
  EXPECT_EQ(TextOf(texts[0], modes + "HardParking/Lock/LockText"), "Complete Level 10 of Mode Career to Unlock");
  EXPECT_EQ(Buttons(buttons[0], "MenuCanvas/LevelScreen/LevelPanel/"),
            (std::vector<std::string>{"Play", "Close", "EasyParkingLevels/Level0"}));

  // The Saloon for 4000 of the 5000.
  EXPECT_EQ(TextOf(texts[1], "MenuCanvas/VehicleScreen/Price/Amount"), "4000");
  EXPECT_EQ(TextOf(texts[2], "MenuCanvas/VehicleScreen/Cash/Amount"), "1000");
  EXPECT_EQ(TextOf(texts[2], "MenuCanvas/VehicleScreen/Garage/Label"), "Garage");
  EXPECT_EQ(TextOf(texts[2], "MenuCanvas/VehicleScreen/Buy/Label"), "<none>");

  // The popup after Easy Parking 5.
  EXPECT_EQ(TextOf(texts[3], "UnlockedModePopup/Box/Message"),
            "You have Unlocked Career Mode.\nDo you want to continue playing the current mode or try the new one? ");

  // Back on the level screen: Career is open and its first level can be played.
  EXPECT_EQ(TextOf(texts[4], modes + "Career/Lock/LockText"), "<none>");
  EXPECT_EQ(TextOf(texts[4], modes + "HardParking/Lock/LockText"), "Complete Level 10 of Mode Career to Unlock");
  EXPECT_EQ(Buttons(buttons[1], modes), (std::vector<std::string>{"EasyParking", "Career"}));
  EXPECT_EQ(Buttons(buttons[2], "MenuCanvas/LevelScreen/LevelPanel/CareerLevels/"), (std::vector<std::string>{"Level5"}));

  const json& prefs = answers.back().at("prefs");
  EXPECT_EQ(prefs["Vehicle 1"]["int"], 1);
  EXPECT_EQ(prefs["SelectedVehicle"]["int"], 1);
  EXPECT_EQ(prefs["Mode_1_Unlocked"]["int"], 1);
  EXPECT_EQ(prefs["Level_4_Completed"]["int"], 1);
  EXPECT_EQ(prefs["Cash"]["int"], 5000);  // 1000 left, and 2000 for each level
}

TEST_F(MenuScriptTest, TheDumpsListOnlyWhatAPlayerSeesAndCanPress) {
  std::istringstream script(R"({"op":"wait","seconds":0.5}
{"op":"dump","what":"texts"}
{"op":"dump","what":"buttons"}
{"op":"press","object":"MenuCanvas/PlayScreen/Settings"}
{"op":"dump","what":"buttons"}
)");
  const std::vector<json> answers = Run(script);
  ASSERT_EQ(status, 0);
  const json& texts = answers[1];
  EXPECT_EQ(TextOf(texts, "MenuCanvas/PlayScreen/RewardVideo/Label"), "+ 2000");
  EXPECT_EQ(TextOf(texts, "MenuCanvas/SettingsScreen/Title"), "<none>") << "a hidden screen";
  const std::vector<std::string> play = Buttons(answers[2], "MenuCanvas/");
  EXPECT_NE(std::find(play.begin(), play.end(), "PlayScreen/Play"), play.end());
  EXPECT_EQ(std::find(play.begin(), play.end(), "SettingsScreen/Back"), play.end());
  const std::vector<std::string> settings = Buttons(answers[4], "MenuCanvas/");
  EXPECT_EQ(settings, (std::vector<std::string>{"SettingsScreen/Sound", "SettingsScreen/Music", "SettingsScreen/Back"}));
  for (const json& b : answers[4]["buttons"]) {
    if (b["path"] == "MenuCanvas/SettingsScreen/Back") EXPECT_EQ(b["label"], "Back");
  }
}

}  // namespace
}  // namespace kerbside
