#include "app/DemoCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 90.0f;

void Timeline(const std::string& what) { std::printf("[%7.2f s] %s\n", Time::time, what.c_str()); }

}  // namespace

int RunDemo(const DemoOptions& options) {
  std::filesystem::path temp;
  HostOptions host;
  host.seed = options.seed;
  host.offline = true;
  if (options.dataDir.empty()) {
    char pattern[] = "/tmp/kerbside-demo-XXXXXX";
    temp = mkdtemp(pattern);
    host.dataDir = temp.string();
  } else {
    host.dataDir = options.dataDir;
  }
  Debug::SetSink(nullptr);  // the timeline is the demo's output

  auto started = std::chrono::steady_clock::now();
  int frames = 0;
  {
    GameHost game(host);
    std::printf("Kerbside demo: profile in %s\n", game.dataDir().c_str());
    SceneManager::AddSceneLoadedListener([](Scene& scene, LoadSceneMode) {
      Timeline(fmt::format("scene {} \"{}\" opened", scene.buildIndex(), scene.name()));
    });
    game.Boot();
    for (; frames < 90; ++frames) game.engine().Step(kFrame);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("\nSummary: %d frames, %.2f s game time, %.3f s wall time, %.3f ms per frame\n", frames, Time::time,
              wall, frames ? wall * 1000.0 / frames : 0.0);
  if (!temp.empty()) std::filesystem::remove_all(temp);
  return 0;
}

}  // namespace kerbside
