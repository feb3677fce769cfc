// The kerbside program run as a process: standard output holds the answers only, and the
// exit status tells whether every step ran.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

namespace kerbside {
namespace {

struct Outcome {
  int status = -1;
  std::vector<std::string> lines;  // standard output
};

// Runs the program with `arguments` (standard error dropped) and collects its output.
Outcome RunProgram(const std::string& arguments) {
  Outcome outcome;
  const std::string command = fmt::format("'{}' {} 2>/dev/null", KERBSIDE_PROGRAM, arguments);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) outcome.lines.push_back(line);
  return outcome;
}

class ProgramTest : public ::testing::Test {
 protected:
  std::string Script(const std::string& text) {
    std::filesystem::path file = world.dataDir() / "script.jsonl";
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

}  // namespace
}  // namespace kerbside
