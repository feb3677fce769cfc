// The settings store: types and defaults, persistence in the profile file, crash safety,
// damaged files, failed commits, exact bytes, and profiles that must not be written.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Debug.h"
#include "support/TestWorld.h"
#include "support/Unprivileged.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the X's inside this buffer and returns a pointer to it, so it must be a
    // writable array rather than a string literal. Assigning to path_ copies the name out before
    // the array goes away.
    char pattern[] = "/tmp/kerbside-store-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    // A test may have left the folder read-only; its owner can always open it up again.
    std::error_code ignored;
    // Entries can only be unlinked from a folder its owner may write and search, so the rights
    // come back before remove_all. Both calls report through the error code, which keeps the
    // destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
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
  // No conversion between number types takes place: Cash holds the int 7000, yet reading it as a
  // float gives the 1.5 passed in, not 7000.0.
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
    // Each store lives in its own block so that it is closed before the next one opens the same
    // file. What the later blocks read therefore comes from disk and not from memory.
    SettingsStore s(file);
    s.SetInt("Level_3_Unlocked", 1);
    s.SetFloat("Speed", 2.25f);
    // The quotes, the semicolon and the SQL text must travel as plain data. A key pasted into a
    // statement would end it early or drop the table.
    s.SetString("Quote's \"key\"; DROP TABLE prefs;--", "it's fine");
    s.SetInt("Gone", 1);
    EXPECT_TRUE(s.Commit());
    // The key is already in the file by now, so this deletion needs a commit of its own that
    // removes the row. Deleting before the first commit would only have cancelled a pending write.
    s.DeleteKey("Gone");
    EXPECT_TRUE(s.Commit());
  }
  {
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Level_3_Unlocked"), 1);
    EXPECT_FLOAT_EQ(s.GetFloat("Speed"), 2.25f);
    EXPECT_EQ(s.GetString("Quote's \"key\"; DROP TABLE prefs;--"), "it's fine");
    EXPECT_FALSE(s.HasKey("Gone"));
    // The order matters here: the wipe must reach the file without taking the later write with it.
    // One remaining entry, After, shows that both happened.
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
  // The change is only counted as pending until Step commits it, which brings the count back to
  // zero.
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
  // The child never returns into the test framework: it loops until it is killed or leaves through
  // _exit, which skips the exit handlers and stream buffers it inherited from the parent.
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
      // The number is sent only after Step has returned, so a frame the parent reads from the pipe
      // is one whose commit has already finished.
      if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
    }
  }
  // With the parent's write end closed, the child holds the last one. If the child dies early,
  // read returns 0 and the assertion fails instead of waiting forever.
  close(pipeFds[1]);
  const int killAfter = 25;
  int frame = 0;
  while (frame < killAfter) ASSERT_EQ(read(pipeFds[0], &frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
  // SIGKILL cannot be caught, so the child's store gets no destructor and no final commit. The
  // WIFSIGNALED check below rules out a child that left by itself through _exit(1).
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
    // The lambdas below capture nothing, which is what lets them convert to this plain function
    // pointer.
    void (*make)(const fs::path&);
    const char* message;
  };
  std::vector<Case> cases = {
      {"garbage bytes",
       [](const fs::path& f) {
         // The stream is a temporary, closed at the end of this statement, so the file has its
         // full 8192 bytes when its size is taken. None of them forms an SQLite header.
         std::ofstream(f) << std::string(8192, 'x');
       },
       "moved to"},
      {"another program's database",
       [](const fs::path& f) {
         // This file is a perfectly valid database, so opening it succeeds and only its contents
         // can show that it belongs to someone else.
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
      // The block's end commits this to the fresh file. The reopen at the bottom proves that the
      // replacement is a working profile and not just an empty stand-by in memory.
      s.SetInt("Cash", 5000);
    }
    auto log = Debug::TextsSince(mark);
    ASSERT_FALSE(log.empty()) << c.what;
    EXPECT_NE(log.front().find(c.message), std::string::npos) << log.front();
    // The old file is kept whole beside the fresh one.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      // rfind with position 0 is a starts-with test. SQLite's -wal and -shm side files may be
      // moved along with the database, so they are left out and each damaged profile counts once.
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
  // EXCLUSIVE takes the lock at once, where a plain BEGIN would take none until its first
  // statement. Every commit tried from here to the ROLLBACK is refused.
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  size_t mark = Debug::Mark();
  s.SetInt("Cash", 42);
  // Five frames mean five refused commits, yet the checks below expect one log line and one
  // pending change: retrying neither repeats the message nor counts the change again.
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 90);
  EXPECT_EQ(s.GetInt("Cash"), 42);  // still readable in memory
  EXPECT_EQ(s.pendingChanges(), 1u);
  auto log = Debug::TextsSince(mark);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("could not be saved"), std::string::npos);

  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);
  // Nothing is set after the lock is released, so this frame's commit can only be carrying the
  // change left over from the failed ones.
  engine.Step(1.0f / 90);
  EXPECT_EQ(s.pendingChanges(), 0u);
  SettingsStore reader(file);
  EXPECT_EQ(reader.GetInt("Cash"), 42);
}

// The whole file as bytes.
std::string Bytes(const fs::path& file) {
  // Binary mode and stream buffer iterators keep every byte, whitespace included, so two results
  // can be compared for exact equality.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one statement on the file with a plain connection.
void Sql(const fs::path& file, const char* statement) {
  sqlite3* db = nullptr;
  // ASSERT_EQ returns from the function it stands in, which must therefore return void. A failure
  // here leaves Sql and not the test that called it.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

size_t CountContaining(const std::vector<std::string>& log, const std::string& fragment) {
  return std::count_if(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

TEST(SettingsStoreTest, KeysAndStringsKeepEveryByteIncludingNul) {
  TempDir dir;
  fs::path file = dir / "profile.sqlite";
  using namespace std::string_literals;
  // The s suffix takes the length from the literal: this key has 6 bytes, while building it from a
  // char pointer would stop at the NUL and give the 4 bytes of "Cash". The text below likewise
  // keeps its 4 bytes, the last one a NUL.
  const std::string nulKey = "Cash\0x"s;
  const std::string nulText = "a\0b\0"s;
  {
    SettingsStore s(file);
    s.SetInt("Cash", 9000);
    s.SetInt(nulKey, 1);
    s.SetString("Name", nulText);
    s.SetString("Plate\0"s, "trailing");
  }
  {
    SettingsStore s(file);
    // Keys cut at their NUL would leave three entries, because "Cash" and "Cash\0x" would fall
    // together.
    EXPECT_EQ(s.Entries().size(), 4u);
    EXPECT_EQ(s.GetInt("Cash"), 9000);  // not overwritten by the key that starts like it
    EXPECT_EQ(s.GetInt(nulKey), 1);
    EXPECT_EQ(s.GetString("Name"), nulText);
    EXPECT_EQ(s.GetString("Plate\0"s), "trailing");
    // The trailing NUL is part of the key, so the shorter spelling must not find it.
    EXPECT_FALSE(s.HasKey("Plate"));
    s.DeleteKey(nulKey);
  }
  SettingsStore s(file);
  EXPECT_FALSE(s.HasKey(nulKey));
  EXPECT_EQ(s.GetInt("Cash"), 9000);
}

TEST(SettingsStoreTest, AProfileFromANewerOrUnknownVersionIsReadButNeverWritten) {
  struct Case {
    const char* version;
    const char* message;
  };
  for (auto [version, message] :
       {Case{"2", "newer version"}, Case{"1.5", "does not know"}, Case{"", "does not know"}}) {
    TempDir dir;
    fs::path file = dir / "profile.sqlite";
    {
      SettingsStore s(file);
      s.SetInt("Cash", 9000);
    }
    // The version is changed through a separate connection after the store has closed, so the next
    // store meets it on opening. The formatted string lives until the end of this statement, long
    // enough for c_str().
    Sql(file, fmt::format("UPDATE meta SET value = '{}' WHERE key = 'version'", version).c_str());
    // The snapshot comes after the version edit, so any later difference would be the store's own
    // doing.
    const std::string before = Bytes(file);

    size_t mark = Debug::Mark();
    {
      SettingsStore s(file);
      EXPECT_EQ(s.GetInt("Cash"), 9000) << version;
      EXPECT_TRUE(s.readOnly()) << version;
      s.SetInt("Cash", 1);
      s.SetString("Name", "Ada");
      EXPECT_FALSE(s.Commit());
      EXPECT_FALSE(s.Commit());
    }
    auto log = Debug::TextsSince(mark);
    // One entry in total, with both fragments found in it, means that the reason and the notice
    // about saving share a single line.
    EXPECT_EQ(log.size(), 1u) << version;  // warned once, for all the commits
    EXPECT_EQ(CountContaining(log, message), 1u) << version;
    EXPECT_EQ(CountContaining(log, "cannot save"), 1u) << version;
    EXPECT_EQ(Bytes(file), before) << version;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << version;
    }
  }
}

TEST(SettingsStoreTest, AProfileThatCannotBeWrittenIsReadAndNeverOverwritten) {
  TempDir dir;
  fs::path file = dir / "profile.sqlite";
  {
    SettingsStore s(file);
    s.SetInt("Cash", 9000);
    s.SetInt("FirstTime", 1);
  }
  // Permission bits do not hold back root, so the read-only steps below prove something only when
  // run without its privileges.
  RunUnprivileged(dir.path(), [&] {
    // A read-only folder: the profile is read, and the game says it cannot save.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    size_t mark = Debug::Mark();
    {
      SettingsStore s(file);
      EXPECT_EQ(s.GetInt("Cash"), 9000);
      EXPECT_TRUE(s.readOnly());
      s.SetInt("Cash", 5000);
      EXPECT_FALSE(s.Commit());
      fs::permissions(dir.path(), fs::perms::owner_all);  // writable again: still never written
      EXPECT_FALSE(s.Commit());
    }
    auto log = Debug::TextsSince(mark);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(CountContaining(log, "cannot save"), 1u);

    // A profile that cannot even be read at start-up: the game plays on first-run values,
    // which must never land on the real profile once the file can be opened.
    fs::permissions(file, fs::perms::none);
    {
      // Here the store has no values to show, so HasKey is false although the file holds
      // FirstTime. Committing the first-run values would replace the real Cash of 9000 with 5000.
      SettingsStore s(file);
      EXPECT_FALSE(s.HasKey("FirstTime"));
      s.SetInt("FirstTime", 1);
      s.SetInt("Cash", 5000);
      EXPECT_FALSE(s.Commit());
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_FALSE(s.Commit());
      // The state is fixed for this store's lifetime: making the file readable again does not lift
      // it. Only the new store in the next block reads the file afresh and may write.
      EXPECT_TRUE(s.readOnly());
    }
    {
      SettingsStore s(file);
      EXPECT_EQ(s.GetInt("Cash"), 9000);
      EXPECT_FALSE(s.readOnly());
    }

    // No profile yet in a read-only folder: once the folder opens, the new profile is saved.
    fs::path fresh = dir / "fresh.sqlite";
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
      SettingsStore s(fresh);
      s.SetInt("Cash", 5000);
      EXPECT_FALSE(s.Commit());
      // A refused commit alone does not make a store read-only. No existing profile is at risk
      // here, so the change stays pending and the second Commit can create the file.
      EXPECT_FALSE(s.readOnly());
      fs::permissions(dir.path(), fs::perms::owner_all);
      EXPECT_TRUE(s.Commit());
    }
    EXPECT_EQ(SettingsStore(fresh).GetInt("Cash"), 5000);
  });
}

}  // namespace
}  // namespace kerbside
