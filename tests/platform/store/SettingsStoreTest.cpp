// The settings store: types and defaults, persistence in the profile file, crash safety,
// damaged files and failed commits.

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Debug.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/kerbside-store-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const char* name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(SettingsStoreTest, TypedValuesAndDefaults) {
  TestWorld world;
  SettingsStore& s = world.store();
  s.SetInt("Cash", 7000);
  s.SetFloat("Volume", 0.5f);
  s.SetString("Name", "Ada");

  EXPECT_EQ(s.GetInt("Cash"), 7000);
  EXPECT_FLOAT_EQ(s.GetFloat("Volume"), 0.5f);
  EXPECT_EQ(s.GetString("Name"), "Ada");
  // Absent keys and keys of another type read as the caller's default.
  EXPECT_EQ(s.GetInt("Absent"), 0);
  EXPECT_EQ(s.GetInt("Absent", 5), 5);
  EXPECT_EQ(s.GetString("Absent"), "");
  EXPECT_EQ(s.GetFloat("Cash", 1.5f), 1.5f);
  EXPECT_EQ(s.GetInt("Volume", -1), -1);
  EXPECT_EQ(s.GetString("Cash", "d"), "d");

  s.SetString("Cash", "now text");  // a key holds one type: the last write's
  EXPECT_EQ(s.GetInt("Cash", -2), -2);
  EXPECT_TRUE(s.HasKey("Cash"));
  s.DeleteKey("Cash");
  EXPECT_FALSE(s.HasKey("Cash"));
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("Name"));
  EXPECT_EQ(Prefs::GetInt("Anything", 3), 3);
}

TEST(SettingsStoreTest, ValuesPersistAcrossAReopen) {
  TempDir dir;
  fs::path file = dir / "profile.sqlite";
  {
    SettingsStore s(file);
    s.SetInt("Level_3_Unlocked", 1);
    s.SetFloat("Speed", 2.25f);
    s.SetString("Quote's \"key\"; DROP TABLE prefs;--", "it's fine");
    s.SetInt("Gone", 1);
    EXPECT_TRUE(s.Commit());
    s.DeleteKey("Gone");
    EXPECT_TRUE(s.Commit());
  }
  {
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Level_3_Unlocked"), 1);
    EXPECT_FLOAT_EQ(s.GetFloat("Speed"), 2.25f);
    EXPECT_EQ(s.GetString("Quote's \"key\"; DROP TABLE prefs;--"), "it's fine");
    EXPECT_FALSE(s.HasKey("Gone"));
    s.DeleteAll();
    s.SetInt("After", 2);
  }  // shutdown commits without an explicit Commit
  SettingsStore s(file);
  EXPECT_EQ(s.Entries().size(), 1u);
  EXPECT_EQ(s.GetInt("After"), 2);
}

TEST(SettingsStoreTest, TheEngineCommitsAtTheEndOfEveryFrame) {
  TempDir dir;
  fs::path file = dir / "profile.sqlite";
  Engine engine;
  auto& s = engine.AddSystem<SettingsStore>(file);
  s.SetInt("Cash", 10);
  EXPECT_EQ(s.pendingChanges(), 1u);
  engine.Step(1.0f / 90);
  EXPECT_EQ(s.pendingChanges(), 0u);
  SettingsStore reader(file);  // a second connection sees the committed value
  EXPECT_EQ(reader.GetInt("Cash"), 10);
}

TEST(SettingsStoreTest, AKilledProcessLeavesEveryEarlierFrameCommitted) {
  TempDir dir;
  fs::path file = dir / "profile.sqlite";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    Debug::SetSink(nullptr);
    Engine engine;
    auto& s = engine.AddSystem<SettingsStore>(file);
    for (int frame = 1;; ++frame) {
      s.SetInt("frame_" + std::to_string(frame), frame);
      engine.Step(1.0f / 90);
      if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
    }
  }
  close(pipeFds[1]);
  const int killAfter = 25;
  int frame = 0;
  while (frame < killAfter) ASSERT_EQ(read(pipeFds[0], &frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  size_t mark = Debug::Mark();
  SettingsStore s(file);
  for (int i = 1; i < killAfter; ++i) EXPECT_EQ(s.GetInt("frame_" + std::to_string(i)), i) << "frame " << i;
  EXPECT_TRUE(Debug::TextsSince(mark).empty());  // it opened cleanly
}

TEST(SettingsStoreTest, DamagedOrForeignFilesAreMovedAside) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    const char* message;
  };
  std::vector<Case> cases = {
      {"garbage bytes",
       [](const fs::path& f) {
         std::ofstream(f) << std::string(8192, 'x');
       },
       "moved to"},
      {"another program's database",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('hello');", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "is not a Kerbside profile"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path file = dir / "profile.sqlite";
    c.make(file);
    auto original = fs::file_size(file);
    size_t mark = Debug::Mark();
    {
      SettingsStore s(file);
      EXPECT_FALSE(s.HasKey("Cash")) << c.what;
      s.SetInt("Cash", 5000);
    }
    auto log = Debug::TextsSince(mark);
    ASSERT_FALSE(log.empty()) << c.what;
    EXPECT_NE(log.front().find(c.message), std::string::npos) << log.front();
    // The old file is kept whole beside the fresh one.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind("profile.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        ++aside;
        EXPECT_EQ(fs::file_size(entry.path()), original) << c.what;
      }
    }
    EXPECT_EQ(aside, 1) << c.what;
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Cash"), 5000) << c.what;
  }
}

TEST(SettingsStoreTest, AFailedCommitIsLoggedOnceAndRetriedUntilItLands) {
  TempDir dir;
  fs::path file = dir / "profile.sqlite";
  Engine engine;
  Debug::SetSink(nullptr);
  auto& s = engine.AddSystem<SettingsStore>(file);

  // Another process holds the file's write lock, as a full or locked disk would refuse writes.
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  size_t mark = Debug::Mark();
  s.SetInt("Cash", 42);
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 90);
  EXPECT_EQ(s.GetInt("Cash"), 42);  // still readable in memory
  EXPECT_EQ(s.pendingChanges(), 1u);
  auto log = Debug::TextsSince(mark);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("could not be saved"), std::string::npos);

  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);
  engine.Step(1.0f / 90);
  EXPECT_EQ(s.pendingChanges(), 0u);
  SettingsStore reader(file);
  EXPECT_EQ(reader.GetInt("Cash"), 42);
}

}  // namespace
}  // namespace kerbside
