// Analytics start-up in the boot scene, named design events and the stored consent.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ads/CustomAnalytics.h"
#include "ads/InitGA.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Config.h"
#include "platform/engine/SceneManager.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// Runs analytics against a fresh temporary directory per test and reads the sent events back from
// a file there. The constructor clears the static state of CustomAnalytics, registers the
// Analytics system with that file and supplies both keys, but leaves analytics uninitialised. A
// test then starts it either through OpenBootScene and one more step, which runs InitGA, or by
// calling Analytics::Initialise directly. Only after that do events sent through eventMessage
// reach the file that SentIds parses.
class CustomAnalyticsTest : public ::testing::Test {
 protected:
  CustomAnalyticsTest() {
    char pattern[] = "/tmp/kerbside-ads-XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern must be a writable array. The
    // directory has to be set before EventsFile is used below.
    dir = mkdtemp(pattern);
    CustomAnalytics::isInitiated = false;
    CustomAnalytics::ConsentValue = -1;
    world.engine().AddSystem<Analytics>(EventsFile());
    Config::SetValue("analytics.gameKey", "gk-test");
    Config::SetValue("analytics.secretKey", "sk-test");
  }
  ~CustomAnalyticsTest() override { fs::remove_all(dir); }

  fs::path EventsFile() const { return dir / "events.jsonl"; }
  std::vector<std::string> SentIds() const {
    std::vector<std::string> ids;
    std::ifstream in(EventsFile());
    // One JSON object per line, in the order sent. If the file does not exist the loop never runs
    // and the list is empty.
    for (std::string line; std::getline(in, line);) ids.push_back(nlohmann::json::parse(line)["eventId"]);
    return ids;
  }
  // The boot scene: InitGA among the scene's objects.
  void OpenBootScene() {
    world.AddScene(0, "Boot", [](Scene& scene) { scene.CreateObject("Analytics").AddComponent<InitGA>(); });
    SceneManager::LoadScene(0);
    world.Step();  // built at the end of this frame
  }

  fs::path dir;
  TestWorld world;
};

TEST_F(CustomAnalyticsTest, InitGAStartsTheAnalyticsWhenItFirstRuns) {
  OpenBootScene();
  EXPECT_FALSE(Analytics::IsInitialised()) << "awake is not yet the first run";
  EXPECT_FALSE(CustomAnalytics::isInitiated);
  world.Step();
  EXPECT_TRUE(Analytics::IsInitialised());
  EXPECT_TRUE(CustomAnalytics::isInitiated);
}

TEST_F(CustomAnalyticsTest, AFailedStartLeavesTheFlagDown) {
  // Replaces the fixture's value before the boot scene opens, since InitGA starts the analytics on
  // its first run.
  Config::SetValue("analytics.secretKey", "");
  OpenBootScene();
  world.Step();
  EXPECT_FALSE(Analytics::IsInitialised());
  EXPECT_FALSE(CustomAnalytics::isInitiated);
  EXPECT_TRUE(world.LogContains("the settings file has no analytics.secretKey"));
}

TEST_F(CustomAnalyticsTest, EventMessageSendsTheIdWithBlanksReplacedAndLogsIt) {
  ASSERT_TRUE(Analytics::Initialise());
  CustomAnalytics::eventMessage("Level 3 Clear");
  // Blanks are replaced one by one, with no trimming or merging: two in front, one inside and one
  // behind give "__Menu_S_".
  CustomAnalytics::eventMessage("  Menu S ");
  CustomAnalytics::eventMessage("C_L_4");
  world.Step();
  EXPECT_EQ(SentIds(), (std::vector<std::string>{"Level_3_Clear", "__Menu_S_", "C_L_4"}));
  EXPECT_TRUE(world.LogContains("Analytics: Level_3_Clear"));
  EXPECT_TRUE(world.LogContains("Analytics: __Menu_S_"));
  EXPECT_FALSE(world.LogContains("Error in Analytics"));
}

TEST_F(CustomAnalyticsTest, FailuresAreLoggedAndSwallowed) {
  // Before the start-up component ran.
  CustomAnalytics::eventMessage("Menu S");
  EXPECT_TRUE(world.LogContains("Analytics: Error in Analytics: the analytics is not initialised"));
  EXPECT_FALSE(world.LogContains("Analytics: Menu_S"));

  ASSERT_TRUE(Analytics::Initialise());
  // Empties the log so that the two refusals below can be matched line by line.
  world.ClearLog();
  CustomAnalytics::eventMessage("");
  CustomAnalytics::eventMessage("Level\n3");
  const std::vector<std::string> log = world.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Analytics: Error in Analytics: the event id is empty");
  EXPECT_EQ(log[1], "Analytics: Error in Analytics: the event id holds a control character");
  world.Step();
  // A refused id is logged but must not reach the events file, even after a step.
  EXPECT_TRUE(SentIds().empty());
}

TEST_F(CustomAnalyticsTest, ConsentIsReadWhileTheCachedValueIsOneOrLess) {
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 0) << "absent reads as 0";
  EXPECT_EQ(CustomAnalytics::ConsentValue, 0);
  Prefs::SetInt("ConsentValue", 1);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 1);
  Prefs::SetInt("ConsentValue", 2);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 2);
  // The cache went from -1 to 0, 1 and 2, and was read anew each time because it was still at most
  // 1. Now it holds 2, so the 0 in the store is no longer looked at.
  Prefs::SetInt("ConsentValue", 0);
  EXPECT_EQ(CustomAnalytics::getConsentValue(), 2) << "a value above 1 is kept";
}

}  // namespace
}  // namespace kerbside
