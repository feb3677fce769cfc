#include "app/SimCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Debug.h"

namespace kerbside {

int RunSim(const SimOptions& options) {
  // Standard output carries the answers and nothing else.
  Debug::SetSink(stderr);
  // Standard input read through a file buffer of its own, which reports a failed read
  // rather than taking it for the end of the script.
  std::ios::sync_with_stdio(false);
  std::ifstream file;
  const bool interactive = options.script == "-";
  if (!interactive) {
    if (!std::filesystem::is_directory(options.script)) file.open(options.script);
    if (!file.is_open()) {
      std::cout << nlohmann::json{{"error", "cannot read the script " + options.script}}.dump() << std::endl;
      return 2;
    }
  }
  if (!options.remoteConfig.empty()) Analytics::SetRemoteConfigPath(options.remoteConfig);

  HostOptions host;
  host.dataDir = options.dataDir;
  host.seed = options.seed;
  host.offline = options.offline;
  host.roomsAddress = options.rooms;
  GameHost game(host);
  ScenarioRunner runner(std::cout, options.dt);
  runner.SetRealTime(options.realTime);
  runner.Boot();
  return runner.Run(interactive ? std::cin : file);
}

}  // namespace kerbside
