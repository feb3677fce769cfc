#pragma once
// `kerbside sim`: starts the game headless and runs a scenario script through the
// scenario runner, answering each step with one JSON line on standard output.

#include <cstdint>
#include <string>

#include "app/ScenarioRunner.h"

namespace kerbside {

struct SimOptions {
  std::string dataDir;  // empty: the player's usual data folder
  uint64_t seed = 1;
  float dt = ScenarioRunner::kDefaultFrameTime;
  bool offline = false;
  std::string script;        // a file, or "-" for standard input
  std::string remoteConfig;  // empty: the settings file's choice
  std::string rooms;         // HOST:PORT of the room server; empty: the settings file's
  bool realTime = false;     // frames take their length on the clock
};

// Returns the process exit status: 0 when every step ran, 2 when any was refused.
int RunSim(const SimOptions& options);

}  // namespace kerbside
