// The analytics: initialisation from the settings file, the design-events file, refused
// events, unwritable files, remote configuration and its update notice, and keeping the
// identity out of the log and the events file.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Paths.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// Runs the analytics with its user-data folder pointed at a fresh temporary directory, then
// inspects what it leaves in the events file, in the log and in its remote values. The usual path
// is identity into the settings, Initialise, SendDesignEvent, then world.Step, because events are
// held back and appended at the end of the frame. Remote configuration works likewise: the values
// can be read as soon as a file is loaded, but the update notice waits for the end of the frame.
// SendDesignEvent returns the reason for a refusal, or nothing when the event is accepted. These
// two keys serve as the identity, and the last test searches for them in everything written.
constexpr const char* kGameKey = "gk-5f1e9a0c7b";
constexpr const char* kSecretKey = "sk-93d2b8e4aa61";

// A file that cannot be opened gives an empty string, not an error, so callers have to check that
// something was read before they conclude anything from it.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses each line by itself, so a line that is not complete JSON throws and fails the test. A
// file that is not there gives an empty list.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the text is on disk before the next line runs. The folder must exist already, or
// nothing is written.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Gives each test its own folder and world. The folder and the remote configuration path are
// process-wide settings, so the destructor clears both before it deletes the folder; otherwise the
// next test would start with them.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    // mkdtemp writes the chosen name over the Xs, so this has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/kerbside-analytics-XXXXXX";
    dir = mkdtemp(pattern);
    // The world exists by now, but the analytics is made on first use, so it still picks up this
    // folder for its events file.
    Paths::SetUserDataDir(dir);
  }
  ~AnalyticsTest() override {
    Paths::SetUserDataDir({});
    Analytics::SetRemoteConfigPath({});
    fs::remove_all(dir);
  }

  // Fills in the settings and nothing more; a test has to call this before Initialise, which reads
  // them.
  void SetIdentity() {
    Config::SetValue("analytics.gameKey", kGameKey);
    Config::SetValue("analytics.secretKey", kSecretKey);
  }
  fs::path EventsFile() const { return dir / "analytics_events.jsonl"; }

  fs::path dir;
  TestWorld world;
};

TEST_F(AnalyticsTest, IsMadeOnFirstUseAsAnEngineSystem) {
  // FindSystem looks without creating, while Current creates what it does not find. The order
  // matters: after one call of Current this check could no longer pass.
  EXPECT_EQ(world.engine().FindSystem<Analytics>(), nullptr);
  Analytics& made = Analytics::Current();
  EXPECT_EQ(world.engine().FindSystem<Analytics>(), &made);
  EXPECT_EQ(&Analytics::Current(), &made);
  EXPECT_FALSE(Analytics::IsInitialised());
}

TEST_F(AnalyticsTest, InitialisesWithTheIdentityOfTheSettingsFile) {
  SetIdentity();
  EXPECT_TRUE(Analytics::Initialise());
  EXPECT_TRUE(Analytics::IsInitialised());
  EXPECT_EQ(Analytics::Current().eventsFile(), EventsFile());
  EXPECT_TRUE(Analytics::Initialise());  // a second start is harmless
}

TEST_F(AnalyticsTest, AMissingIdentityIsLoggedAndLeavesItOff) {
  struct Case {
    const char* gameKey;
    const char* secretKey;
    const char* missing;
  };
  for (const Case& c : {Case{"", kSecretKey, "analytics.gameKey"}, Case{kGameKey, "", "analytics.secretKey"}}) {
    // Starts each case from empty settings, or the key set by the case before would fill the gap
    // under test.
    Config::Set(nlohmann::json::object());
    // An empty string in the table means the key is left out of the settings altogether, not set
    // to an empty value.
    if (*c.gameKey) Config::SetValue("analytics.gameKey", c.gameKey);
    if (*c.secretKey) Config::SetValue("analytics.secretKey", c.secretKey);
    world.ClearLog();
    EXPECT_FALSE(Analytics::Initialise());
    EXPECT_FALSE(Analytics::IsInitialised());
    EXPECT_TRUE(world.LogContains(std::string("the settings file has no ") + c.missing)) << c.missing;
  }
  EXPECT_EQ(Analytics::SendDesignEvent("Menu_S"), "the analytics is not initialised");
  world.Step();
  // Nothing may reach the disk while the analytics is off, even after a refused event and a full
  // frame.
  EXPECT_FALSE(fs::exists(EventsFile()));
}

TEST_F(AnalyticsTest, DesignEventsAreAppendedAsJsonLinesAtTheEndOfTheFrame) {
  SetIdentity();
  ASSERT_TRUE(Analytics::Initialise());
  EXPECT_EQ(Analytics::SendDesignEvent("S_L_3"), std::nullopt);
  EXPECT_EQ(Analytics::SendDesignEvent("Menu_C_2"), std::nullopt);
  EXPECT_FALSE(fs::exists(EventsFile())) << "written at the end of the frame, not at once";
  world.Step();
  EXPECT_EQ(Analytics::Current().pendingEvents(), 0u);
  // Sent in a later frame than the first two, so it comes with a second write, which must add to
  // the file and not start it over.
  EXPECT_EQ(Analytics::SendDesignEvent("C_L_3"), std::nullopt);
  world.Step();

  std::vector<nlohmann::json> lines = ReadLines(EventsFile());
  ASSERT_EQ(lines.size(), 3u);
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  std::vector<std::string> ids;
  for (const nlohmann::json& line : lines) {
    ASSERT_TRUE(line.is_object());
    // Exactly two fields, time and eventId. Counting them catches anything extra that might slip
    // into the file.
    EXPECT_EQ(line.size(), 2u) << line.dump();
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), utc)) << line.dump();
    ids.push_back(line["eventId"].get<std::string>());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"S_L_3", "Menu_C_2", "C_L_3"}));
}

TEST_F(AnalyticsTest, EventsOfAnEarlierRunAreKept) {
  // Stands in the file before the analytics starts. Opening the file for anything but appending
  // would lose this line.
  WriteFile(EventsFile(), "{\"time\":\"2024-01-01T00:00:00.000Z\",\"eventId\":\"Old\"}\n");
  SetIdentity();
  ASSERT_TRUE(Analytics::Initialise());
  ASSERT_EQ(Analytics::SendDesignEvent("New"), std::nullopt);
  world.Step();
  std::vector<nlohmann::json> lines = ReadLines(EventsFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["eventId"], "Old");
  EXPECT_EQ(lines[1]["eventId"], "New");
}

TEST_F(AnalyticsTest, RefusesBadEventIdsWithAReason) {
  SetIdentity();
  ASSERT_TRUE(Analytics::Initialise());
  struct Case {
    std::string id;
    const char* reason;
  };
  // 65 characters is one over the limit, and the 64 accepted below is the limit itself. The byte
  // 0xFF cannot occur anywhere in UTF-8, so the last id is invalid however it is read.
  const std::vector<Case> cases = {
      {"", "the event id is empty"},
      {std::string(65, 'a'), "is longer than 64 characters"},
      {"Level\n3", "the event id holds a control character"},
      {"Level\t3", "the event id holds a control character"},
      {"Level\xff", "the event id is not valid UTF-8 text"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> error = Analytics::SendDesignEvent(c.id);
    ASSERT_TRUE(error) << c.reason;
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
  }
  EXPECT_EQ(Analytics::SendDesignEvent(std::string(64, 'a')), std::nullopt);  // the longest accepted
  EXPECT_EQ(Analytics::SendDesignEvent("Menü (2)!"), std::nullopt);
  world.Step();
  std::vector<nlohmann::json> lines = ReadLines(EventsFile());
  // Just the two accepted ids are in the file; none of the refused ones left a line, whole or in
  // part.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["eventId"], "Menü (2)!");
}

TEST_F(AnalyticsTest, AnUnwritableEventsFileLosesNothingAndIsReportedOnce) {
  const fs::path missingFolder = dir / "not-yet";
  // Added by hand before anything calls Current, so this instance, with its own events path, is
  // the one the static calls reach. Its folder does not exist yet, which is what makes the writes
  // fail.
  Analytics& analytics = world.engine().AddSystem<Analytics>(missingFolder / "events.jsonl");
  ASSERT_TRUE(Analytics::Initialise(kGameKey, kSecretKey));
  ASSERT_EQ(Analytics::SendDesignEvent("A"), std::nullopt);
  world.Step();
  ASSERT_EQ(Analytics::SendDesignEvent("B"), std::nullopt);
  // Four frames have now ended with a failed write. Both events are still waiting, and the log
  // must hold one report, not four.
  world.Step(3);
  EXPECT_EQ(analytics.pendingEvents(), 2u);
  int reports = 0;
  // The comparison gives 1 for a line that holds the text and 0 for one that does not, so the sum
  // is the number of reports.
  for (const std::string& line : world.Log()) reports += line.find("cannot write design events") != std::string::npos;
  EXPECT_EQ(reports, 1);

  fs::create_directories(missingFolder);
  // The next frame tries again without being asked, and writes the waiting events in the order
  // they were sent.
  world.Step();
  EXPECT_EQ(analytics.pendingEvents(), 0u);
  std::vector<nlohmann::json> lines = ReadLines(missingFolder / "events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["eventId"], "A");
  EXPECT_EQ(lines[1]["eventId"], "B");
  EXPECT_TRUE(world.LogContains("are written to"));
}

TEST_F(AnalyticsTest, PendingEventsAreWrittenAtShutdown) {
  const fs::path file = dir / "at-shutdown.jsonl";
  world.engine().AddSystem<Analytics>(file);
  ASSERT_TRUE(Analytics::Initialise(kGameKey, kSecretKey));
  ASSERT_EQ(Analytics::SendDesignEvent("Quit"), std::nullopt);
  // No frame is stepped after the event was sent, so Shutdown itself has to write it.
  Analytics::Current().Shutdown();
  EXPECT_EQ(ReadLines(file).size(), 1u);
}

// ---------------------------------------------------------------- remote configuration

class RemoteConfigTest : public AnalyticsTest {
 protected:
  RemoteConfigTest() {
    // The callback holds this fixture by pointer. The subscription is declared after the counter,
    // so it is destroyed first and no notice can reach a counter that is gone.
    subscription = Analytics::SubscribeRemoteConfigUpdated([this] { ++notices; });
  }
  // Writes the same file and returns the same path on every call, so a test may call it again just
  // to name the file. It holds one value of each kind: text, whole and fractional numbers, both
  // booleans, an object and a null.
  fs::path Good() const {
    fs::path file = dir / "remote.json";
    WriteFile(file, R"({"PriceMultiple": "1.5", "RewardedAdMultiple": 3000, "Scale": -1.5,
                        "TestAds": false, "Ads_AD": true, "Nested": {"a": 1}, "Nothing": null})");
    return file;
  }

  int notices = 0;
  Subscription subscription;
};

TEST_F(RemoteConfigTest, AGoodFileGivesTextValuesAndOneNoticeAtTheEndOfTheFrame) {
  EXPECT_FALSE(Analytics::IsRemoteConfigReady());
  EXPECT_EQ(Analytics::RemoteValueAsText("PriceMultiple", "1"), "1");
  ASSERT_TRUE(Analytics::LoadRemoteConfig(Good()));
  EXPECT_TRUE(Analytics::IsRemoteConfigReady());
  // The values are ready at once, but the notice is still to come: it goes out when the frame
  // ends.
  EXPECT_EQ(notices, 0);
  world.Step();
  EXPECT_EQ(notices, 1);
  world.Step();
  EXPECT_EQ(notices, 1) << "one notice per load";

  // Numbers keep their written form and booleans become "True" and "False" with a capital. An
  // object or a null counts as no value, so the caller's default comes back just as for an absent
  // key.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"PriceMultiple", "1.5"}, {"RewardedAdMultiple", "3000"}, {"Scale", "-1.5"},
      {"TestAds", "False"},     {"Ads_AD", "True"},             {"Absent", "default"},
      {"Nested", "default"},    {"Nothing", "default"},
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(Analytics::RemoteValueAsText(key, "default"), text) << key;
  EXPECT_TRUE(world.LogContains("remote value \"Nested\""));
}

TEST_F(RemoteConfigTest, AMissingOrMalformedFileIsLoggedAndChangesNothing) {
  // A good file goes in first, so that "changes nothing" can be seen: PriceMultiple must stay at
  // 1.5 and the count of notices at 1.
  ASSERT_TRUE(Analytics::LoadRemoteConfig(Good()));
  world.Step();
  ASSERT_EQ(notices, 1);

  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"absent.json", nullptr, "not found"},
      {"broken.json", "{\"PriceMultiple\": ", "is not valid JSON"},
      {"empty.json", "", "is not valid JSON"},
      {"list.json", "[1, 2]", "is not a JSON object"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / c.name;
    // Tests the pointer, not the text: nullptr leaves the file out, while the empty string makes a
    // file of no bytes, which is refused as invalid JSON.
    if (c.text) WriteFile(file, c.text);
    world.ClearLog();
    EXPECT_FALSE(Analytics::LoadRemoteConfig(file)) << c.name;
    world.Step();
    EXPECT_TRUE(world.LogContains(c.logged)) << c.name;
    EXPECT_TRUE(world.LogContains(file.string())) << c.name;
    EXPECT_EQ(notices, 1) << c.name;
    EXPECT_EQ(Analytics::RemoteValueAsText("PriceMultiple", "1"), "1.5") << c.name;
  }
}

TEST_F(RemoteConfigTest, ANewFileReplacesTheValues) {
  ASSERT_TRUE(Analytics::LoadRemoteConfig(Good()));
  const fs::path second = dir / "second.json";
  WriteFile(second, R"({"TestAds": "True"})");
  // The second file replaces the first and is not merged into it: PriceMultiple, absent here,
  // falls back to the caller's default of "1".
  ASSERT_TRUE(Analytics::LoadRemoteConfig(second));
  world.Step();
  EXPECT_EQ(notices, 1) << "loads of one frame give one notice";
  EXPECT_EQ(Analytics::RemoteValueAsText("TestAds", "x"), "True");
  EXPECT_EQ(Analytics::RemoteValueAsText("PriceMultiple", "1"), "1");
}

TEST_F(RemoteConfigTest, InitialiseLoadsTheChosenFileBeforeTheSettingsFile) {
  SetIdentity();
  const fs::path fromSettings = dir / "settings-remote.json";
  WriteFile(fromSettings, R"({"Source": "settings"})");
  Config::SetValue("analytics.remoteConfig", fromSettings.string());
  EXPECT_EQ(Analytics::RemoteConfigPath(), fromSettings);

  // A path set this way wins over the one in the settings. The settings file is then not read at
  // all, which is why "Source" stays unknown below.
  Analytics::SetRemoteConfigPath(Good());  // the program's --remote-config
  EXPECT_EQ(Analytics::RemoteConfigPath(), Good());
  ASSERT_TRUE(Analytics::Initialise());
  world.Step();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Analytics::RemoteValueAsText("Source", "none"), "none");
  EXPECT_EQ(Analytics::RemoteValueAsText("PriceMultiple", "1"), "1.5");
}

TEST_F(RemoteConfigTest, ARelativeSettingsPathIsInTheContentFolder) {
  Config::SetValue("analytics.remoteConfig", "remote-config.json");
  EXPECT_EQ(Analytics::RemoteConfigPath(), Paths::ContentDir() / "remote-config.json");
  Config::SetValue("analytics.remoteConfig", "");
  // An empty setting means no file. Joined to the content folder like a relative path it would
  // have named the folder itself.
  EXPECT_EQ(Analytics::RemoteConfigPath(), fs::path());
  SetIdentity();
  ASSERT_TRUE(Analytics::Initialise());  // no file set: nothing loaded, nothing complained about
  world.Step();
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(world.LogContains("remote configuration file"));
}

// Starts the analytics when it first runs, as the boot scene's start-up component does.
class Starter : public Behaviour {
 public:
  void Start() override { Analytics::Initialise(); }
};

// Listens to the update notice from its first run for as long as it lives.
class Listener : public Behaviour {
 public:
  int heard = 0;
  void Start() override {
    // The subscription is kept in the component, so it ends when the component is destroyed and
    // the captured pointer is not used after that.
    subscription = Analytics::SubscribeRemoteConfigUpdated([this] { ++heard; });
  }
  Subscription subscription;
};

TEST_F(RemoteConfigTest, AListenerThatStartsAfterTheLoadInTheSameFrameHearsTheNotice) {
  SetIdentity();
  Analytics::SetRemoteConfigPath(Good());
  Listener* listener = nullptr;
  // Boot comes before Controller, so the load has happened by the time the listener subscribes. It
  // hears the notice because that waits for the end of the frame; sent from inside the load, it
  // would have been missed and heard would be 0.
  world.Build([&] {
    world.Create("Boot").AddComponent<Starter>();
    listener = &world.Create("Controller").AddComponent<Listener>();
  });
  world.Step();
  EXPECT_TRUE(Analytics::IsInitialised());
  EXPECT_EQ(listener->heard, 1);
}

TEST_F(RemoteConfigTest, ASubscriptionGoesWithItsSubscriber) {
  GameObject& go = world.Create("Controller");
  Listener& listener = go.AddComponent<Listener>();
  world.Step();  // Start subscribes
  ASSERT_TRUE(listener.subscription.connected());
  Destroy(go);
  ASSERT_TRUE(Analytics::LoadRemoteConfig(Good()));
  world.Step();  // the object is gone before the notice goes out; ASan would see a late call
  // The one notice counted is the fixture's own subscription, which is still connected; it proves
  // that the notice did go out.
  EXPECT_EQ(notices, 1);

  subscription.Disconnect();
  ASSERT_TRUE(Analytics::LoadRemoteConfig(Good()));
  world.Step();
  EXPECT_EQ(notices, 1) << "a disconnected subscription hears nothing";
}

// ---------------------------------------------------------------- the identity

TEST_F(AnalyticsTest, TheIdentityIsNeitherLoggedNorWrittenToTheEventsFile) {
  SetIdentity();
  // Names a file that does not exist, which gives the log something to complain about during
  // start-up. Initialise succeeds all the same.
  Config::SetValue("analytics.remoteConfig", (dir / "absent.json").string());
  ASSERT_TRUE(Analytics::Initialise());
  ASSERT_EQ(Analytics::SendDesignEvent("Menu_S"), std::nullopt);
  EXPECT_TRUE(Analytics::SendDesignEvent(""));
  EXPECT_TRUE(Analytics::Initialise(kGameKey, "another-secret"));  // already running: ignored
  world.Step();
  ASSERT_EQ(Analytics::SendDesignEvent("Menu_C_1"), std::nullopt);
  Analytics::Current().Shutdown();

  const std::string events = ReadFile(EventsFile());
  // Finding a known event first proves that the file was written and read. In an empty string the
  // search for the keys would succeed without meaning anything.
  ASSERT_NE(events.find("Menu_C_1"), std::string::npos);
  for (const char* secret : {kGameKey, kSecretKey, "another-secret"}) {
    EXPECT_EQ(events.find(secret), std::string::npos) << secret;
    for (const std::string& line : world.Log()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // The same guard for the log: with no lines in it, the loop above would have checked nothing.
  EXPECT_FALSE(world.Log().empty());
}

}  // namespace
}  // namespace kerbside
