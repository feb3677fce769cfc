// The kerbside program run as a process: standard output holds the answers only, and the
// exit status tells whether every step ran.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"
#include "support/Unprivileged.h"

namespace kerbside {
namespace {

// Starts the built kerbside binary through a shell and judges it by its exit status, its printed
// lines and, in one test, the profile it leaves behind. RunProgram forks, gathers the child's
// output through a pipe and returns both results together. The tests write a script into the
// fixture's fresh folder and name a profile folder beside it. Both names are fixed, so within one
// test a second script replaces the first and a later run meets the same profile.
struct Outcome {
  // Stays -1 when the pipe, the fork or the wait fails, and is -1 when a signal ended the child,
  // so such a run matches neither 0 nor 2.
  int status = -1;
  std::vector<std::string> lines;  // standard output
};

struct Run {
  bool unprivileged = false;  // as an ordinary user, even when the tests run as root
  bool withErrors = false;    // standard error joins standard output (else it is dropped)
};

// Runs the program with `arguments` through the shell and collects its output.
Outcome RunProgram(const std::string& arguments, Run how = {}) {
  Outcome outcome;
  // The arguments go in unquoted so that a test can add a redirection such as `- < file`; callers
  // therefore quote their own paths.
  const std::string command =
      fmt::format("'{}' {} {}", KERBSIDE_PROGRAM, arguments, how.withErrors ? "2>&1" : "2>/dev/null");
  int fds[2];
  if (pipe(fds) != 0) return outcome;
  // Empties the stdio buffers before the fork, so the child does not start with a copy of pending
  // text.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    // Done in the child alone: the shell and the program inherit the lower rights, while the test
    // process keeps its own.
    if (how.unprivileged) DropPrivileges();
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails. _Exit skips the exit handlers the child copied from the test
    // process.
    std::_Exit(127);
  }
  // The read loop ends only when no write end is left open, so keeping this one would make it wait
  // forever.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  // Reads to the end before waiting: a child with more output than the pipe holds would block on
  // writing and never exit.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) outcome.lines.push_back(line);
  return outcome;
}

class ProgramTest : public ::testing::Test {
 protected:
  std::string Script(const std::string& text) {
    std::filesystem::path file = world.dataDir() / "script.jsonl";
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // path is used.
    std::ofstream(file) << text;
    return file.string();
  }
  std::string DataDir() const { return (world.dataDir() / "profile").string(); }

  TestWorld world;  // only for its fresh folder
};

TEST_F(ProgramTest, SimAnswersEachStepOnStandardOutputAndExitsTwoAfterABadLine) {
  const std::string script = Script(R"({"op":"frames","n":2})"
                                    "\n"
                                    R"({"op":"jump"})"
                                    "\n"
                                    R"({"op":"dump","what":"scene"})"
                                    "\n");
  Outcome run = RunProgram(fmt::format("sim --data-dir '{}' --script - < '{}'", DataDir(), script));
  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.lines.size(), 3u);
  for (const std::string& line : run.lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  EXPECT_EQ(nlohmann::json::parse(run.lines[1]).at("error"), "line 2: unknown op \"jump\"");
  EXPECT_EQ(nlohmann::json::parse(run.lines[2]).at("scene").at("open"), nlohmann::json::array({0}));

  Outcome good = RunProgram(fmt::format("sim --data-dir '{}' --seed 7 --dt 0.02 --offline --script '{}'", DataDir(),
                                        Script(R"({"op":"wait","seconds":0.1})"
                                               "\n")));
  EXPECT_EQ(good.status, 0);
  ASSERT_EQ(good.lines.size(), 1u);
  // 0.1 seconds in steps of 0.02 makes 5 frames, which checks that --dt reached the run.
  EXPECT_EQ(nlohmann::json::parse(good.lines[0]).at("frames"), 5);
}

TEST_F(ProgramTest, SimRefusesABadCommandLineWithStatusTwo) {
  EXPECT_EQ(RunProgram(fmt::format("sim --data-dir '{}' --dt 0 --script -", DataDir())).status, 2);
  EXPECT_EQ(RunProgram("sim").status, 2);  // no script
  Outcome missing = RunProgram(fmt::format("sim --data-dir '{}' --script /nonexistent/script.jsonl", DataDir()));
  EXPECT_EQ(missing.status, 2);
  ASSERT_EQ(missing.lines.size(), 1u);
  EXPECT_NE(missing.lines[0].find("cannot read the script"), std::string::npos);
}

TEST_F(ProgramTest, AnUnknownCommandIsNamedAsUnknown) {
  Outcome run = RunProgram("race --fast", {.withErrors = true});
  EXPECT_EQ(run.status, 2);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines[0].find("unknown command \"race\" (known: demo, sim, play"), std::string::npos) << run.lines[0];
}

TEST_F(ProgramTest, InputThatIsNoTextScriptEndsTheRunWithStatusTwo) {
  struct Case {
    const char* script;
    const char* message;
  };
  // /dev/zero never sends a line end, so the reader has to stop at the NUL byte itself.
  // /proc/self/mem opens, but its first read fails because address 0 is not mapped.
  for (auto [script, message] : {Case{"/dev/zero", "line 1: holds a NUL byte"},
                                 Case{"/proc/self/mem", "line 1: the script could not be read further"}}) {
    Outcome run = RunProgram(fmt::format("sim --data-dir '{}' --script {}", DataDir(), script));
    EXPECT_EQ(run.status, 2) << script;
    ASSERT_EQ(run.lines.size(), 1u) << script;
    EXPECT_NE(run.lines[0].find(message), std::string::npos) << run.lines[0];
  }
}

// A hostile script in a read-only data folder: every line gets a clear answer, and the
// player's profile comes out as it went in.
TEST_F(ProgramTest, AHostileScriptLeavesTheRunnerAnsweringAndTheProfileIntact) {
  const std::filesystem::path folder = DataDir();
  const std::filesystem::path profile = folder / "profile.sqlite";
  std::filesystem::create_directories(folder);
  {
    // The block closes this store before the program opens the same file.
    SettingsStore store(profile);
    for (auto [key, value] : {std::pair{"FirstTime", 1}, {"Cash", 9000}, {"LevelsCleared", 4}, {"Vehicle 0", 1}})
      store.SetInt(key, value);
  }
  auto snapshot = [&] {
    SettingsStore store(profile);
    return store.Entries();
  };
  const auto before = snapshot();
  // The second line, 100000 brackets, fits the length limit and is refused for its depth; the
  // third, 10485760 bytes, is refused for its length.
  const std::string script = Script(R"({"op":"call","type":"GameControllerScript","method":"toggleEngine"})"
                                    "\n" +
                                    std::string(100000, '[') + "\n" + std::string(10 << 20, '[') + "\n" +
                                    R"({"op":"set_pref","key":"Cash\u0000x","int":1})"
                                    "\n"
                                    R"({"op":"set_pref","key":"Cash","int":5})"
                                    "\n"
                                    R"({"op":"frames","n":3})"
                                    "\n"
                                    R"({"op":"dump","what":"prefs"})"
                                    "\n");
  HandOver(world.dataDir());
  // The folder can be listed and entered, but no file can be created in it. Root would ignore
  // these bits, hence the unprivileged run.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Outcome run =
      RunProgram(fmt::format("sim --data-dir '{}' --script '{}'", folder.string(), script), {.unprivileged = true});
  // Comes before the first ASSERT, which may leave the test early, so the folder is writable again
  // either way.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);

  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.lines.size(), 7u);
  const char* expected[] = {R"({"error":"line 1: no active GameControllerScript)",
                            R"({"error":"line 2: nested deeper than 8 levels)",
                            R"({"error":"line 3: longer than 1048576 bytes)",
                            R"({"ok":"set_pref")",
                            R"({"ok":"set_pref")",
                            R"({"ok":"frames")",
                            R"({"prefs":)"};
  for (size_t i = 0; i < run.lines.size(); ++i) {
    EXPECT_EQ(run.lines[i].rfind(expected[i], 0), 0u) << run.lines[i].substr(0, 300);
  }
  const nlohmann::json prefs = nlohmann::json::parse(run.lines[6]).at("prefs");
  EXPECT_EQ(prefs.at("Cash"), (nlohmann::json{{"int", 5}}));
  // The explicit length 6 keeps the NUL and the x. A key cut at the NUL would have written Cash,
  // and the next step's 5 would have hidden it.
  EXPECT_EQ(prefs.at(std::string("Cash\0x", 6)), (nlohmann::json{{"int", 1}}));
  EXPECT_EQ(prefs.at("LevelsCleared"), (nlohmann::json{{"int", 4}}));  // the real profile was read

  // Cash is still 9000 on disk although the run reported 5.
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace kerbside
