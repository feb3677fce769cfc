// Remote values from a URL: fetched from a loopback server the test starts, kept in the data
// folder for the next start, and bad answers that change nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/RemoteConfigFetch.h"
#include "platform/engine/Config.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// Real HTTP answers from a loopback server reach the analytics code, and the tests check what they
// do to the remote values, the update notices and the cache file. A test sets the answer with
// Serve, starts the fetch through Initialise or FetchRemoteConfig, steps frames until the fetch
// has ended, then looks at the results. Answer, address and timeout have to be in place before the
// fetch starts. The cache is compared with this text byte for byte.
constexpr const char* kGood = R"({"CareerUnlockLevel": 7, "PriceMultiple": "1.5"})";

// A file that cannot be opened gives an empty string, so a missing cache fails the comparison with
// kGood instead of throwing. Binary mode keeps line ends as they are on disk.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs frames, on real time, until the fetch in progress has been taken in.
bool AwaitFetchIn(TestWorld& world) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Analytics::Current().fetching()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    world.Step();
  }
  return true;
}

class RemoteConfigFetchTest : public ::testing::Test {
 protected:
  RemoteConfigFetchTest() {
    Analytics::SetRemoteConfigPath({});
    Config::SetValue("analytics.remoteConfigTimeout", 1.0);
    subscription = Analytics::SubscribeRemoteConfigUpdated([this] { ++notices; });
  }

  // A failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
  // The extra frame lets a notice that comes one frame after the fetch be counted.
  void AwaitFetch() {
    ASSERT_TRUE(AwaitFetchIn(world));
    world.Step();
  }
  void StartWith(const std::string& url) {
    Config::SetValue("analytics.remoteConfig", url);
    ASSERT_TRUE(Analytics::Initialise("key", "secret"));
  }

  TestWorld world;
  LoopbackHttpServer server;
  int notices = 0;
  Subscription subscription;
};

TEST_F(RemoteConfigFetchTest, AServedDocumentGivesItsValuesAndIsKeptForTheNextStart) {
  server.Serve(200, kGood);
  StartWith(server.Url());
  EXPECT_TRUE(Analytics::Current().fetching());
  // No frame has run since the fetch began, so the caller's default comes back even if the server
  // has already answered.
  EXPECT_EQ(Analytics::RemoteValueAsText("CareerUnlockLevel", "5"), "5") << "nothing before the answer";
  AwaitFetch();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Analytics::RemoteValueAsText("CareerUnlockLevel", "5"), "7");
  EXPECT_EQ(Analytics::RemoteValueAsText("PriceMultiple", "1"), "1.5");
  EXPECT_EQ(ReadFile(Analytics::RemoteConfigCachePath()), kGood);
  EXPECT_EQ(server.requests(), 1);
}

TEST(RemoteConfigCacheTest, TheLastGoodValuesApplyAtTheNextStartWhenOffline) {
  std::string kept;
  {
    TestWorld first;
    LoopbackHttpServer server;
    server.Serve(200, kGood);
    Config::SetValue("analytics.remoteConfig", server.Url());
    ASSERT_TRUE(Analytics::Initialise("key", "secret"));
    ASSERT_TRUE(AwaitFetchIn(first));
    kept = ReadFile(Analytics::RemoteConfigCachePath());
  }
  ASSERT_EQ(kept, kGood);

  // The next start, with the same data folder and no network.
  TestWorld next;
  // The temporary stream closes at the end of this statement, so the whole text is written out
  // before Initialise looks for it.
  std::ofstream(next.dataDir() / "remote_config.json") << kept;
  next.device().reachability = NetworkReachability::NotReachable;
  int notices = 0;
  Subscription subscription = Analytics::SubscribeRemoteConfigUpdated([&] { ++notices; });
  // An address is still set, so it is the lost network and not a missing setting that keeps the
  // fetch from starting.
  Config::SetValue("analytics.remoteConfig", "https://config.invalid/kerbside.json");
  ASSERT_TRUE(Analytics::Initialise("key", "secret"));
  EXPECT_FALSE(Analytics::Current().fetching());
  next.Step();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Analytics::RemoteValueAsText("CareerUnlockLevel", "5"), "7");
  EXPECT_TRUE(next.LogContains("offline; remote values are not fetched"));
}

TEST_F(RemoteConfigFetchTest, ABadAnswerChangesNothingAndIsLogged) {
  server.Serve(200, kGood);
  StartWith(server.Url());
  AwaitFetch();
  ASSERT_EQ(notices, 1);

  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* logged;
  };
  // The 404 carries a well-formed 9, which would replace the 7 if the status were ignored. The
  // last body is valid JSON, as leading spaces are allowed, but it is 12 bytes over the limit, so
  // its size alone must get it refused.
  const std::vector<Case> cases = {
      {"broken JSON", 200, R"({"CareerUnlockLevel": )", "is not valid JSON"},
      {"a list", 200, "[1, 2, 3]", "is not a JSON object"},
      {"not found", 404, R"({"CareerUnlockLevel": 9})", "the server answered 404"},
      {"too large", 200, std::string(Analytics::kRemoteConfigMaxBytes + 10, ' ') + "{}", "larger than"},
  };
  for (const Case& c : cases) {
    server.Serve(c.status, c.body);
    world.ClearLog();
    ASSERT_TRUE(Analytics::FetchRemoteConfig(server.Url())) << c.name;
    AwaitFetch();
    EXPECT_TRUE(world.LogContains(c.logged)) << c.name;
    EXPECT_EQ(notices, 1) << c.name;
    EXPECT_EQ(Analytics::RemoteValueAsText("CareerUnlockLevel", "5"), "7") << c.name;
    EXPECT_EQ(ReadFile(Analytics::RemoteConfigCachePath()), kGood) << c.name << ": the cache keeps the last good one";
  }
}

TEST_F(RemoteConfigFetchTest, AServerThatDoesNotAnswerTimesOut) {
  server.Hold();
  // Replaces the fixture's 1.0 and has to come before StartWith, which starts the fetch.
  Config::SetValue("analytics.remoteConfigTimeout", 0.3);
  StartWith(server.Url());
  AwaitFetch();
  EXPECT_TRUE(world.LogContains("remote values could not be fetched"));
  EXPECT_TRUE(world.LogContains("the built-in values stay"));
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(fs::exists(Analytics::RemoteConfigCachePath()));
}

TEST(RemoteConfigFetchLimitsTest, OnlyHttpAndHttpsAreFetchedAndTheLogShowsNoCredentials) {
  TestWorld world;
  EXPECT_FALSE(Analytics::FetchRemoteConfig("file:///etc/passwd"));
  EXPECT_FALSE(Analytics::FetchRemoteConfig("ftp://example.org/config.json"));
  // User, password, query and fragment are dropped; scheme, host, port and path stay.
  EXPECT_EQ(RemoteConfigFetch::ForLog("https://user:pw@example.org:8443/kerbside/config.json?key=s3cret#top"),
            "https://example.org:8443/kerbside/config.json");
  std::atomic<bool> cancel{false};
  // The flag stays false, so the failure comes from the scheme and not from a cancelled fetch.
  EXPECT_FALSE(RemoteConfigFetch::Fetch("file:///etc/passwd", {}, cancel).ok);
}

}  // namespace
}  // namespace kerbside
