// The window's cost per frame on the level scene (level 1 open) plus 2,000 extra boxes at
// 1280 x 720: gathering what to draw from the scene, and whole frames drawn and presented.
// Drawing needs a display: run it under `xvfb-run -s "-screen 0 1280x720x24"` for
// llvmpipe's figures. Draw calls per frame are reported beside the time.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "core/PlayerPrefsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/window/SceneCollector.h"
#include "platform/render/window/WindowSystem.h"

namespace kerbside {
namespace {

constexpr int kExtraBoxes = 2000;

// The game booted into the level scene with `boxes` extra boxes in `materials` materials,
// spread over the lot in front of the car.
struct LevelWorld {
  std::filesystem::path dir;
  std::unique_ptr<GameHost> host;

  LevelWorld(int boxes, int materials) {
    dir = std::filesystem::temp_directory_path() / ("kerbside-bench-render-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Debug::SetSink(nullptr);
    HostOptions options;
    options.dataDir = dir.string();
    host = std::make_unique<GameHost>(options);
    host->Boot();
    host->engine().Step(1.0f / 60.0f);
    PlayerPrefsManager::SetSelectedLevel(0);
    SceneManager::LoadScene(2);
    for (int i = 0; i < 120; ++i) host->engine().Step(1.0f / 60.0f);
    std::vector<std::shared_ptr<Material>> palette;
    for (int m = 0; m < materials; ++m) {
      auto material = std::make_shared<Material>("Extra" + std::to_string(m));
      material->SetColor({0.3f + 0.6f * static_cast<float>(m % 3) / 2.0f, 0.4f, 0.3f + 0.1f * static_cast<float>(m % 7), 1.0f});
      palette.push_back(material);
    }
    auto mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
    host->engine().Build([&] {
      for (int i = 0; i < boxes; ++i) {
        GameObject& box = SceneManager::GetActiveScene().CreateObject("ExtraBox");
        box.transform().SetPosition({-330.0f + static_cast<float>(i % 50) * 1.5f, 0.5f, -280.0f + static_cast<float>(i / 50) * 1.5f});
        box.AddComponent<MeshFilter>().mesh = mesh;
        box.AddComponent<MeshRenderer>().SetSharedMaterial(palette[static_cast<size_t>(i % materials)]);
      }
    });
  }
  ~LevelWorld() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_CollectLevelScene(benchmark::State& state) {
  LevelWorld world(kExtraBoxes, 8);
  SceneCollector collector;
  SceneFrame frame;
  for (auto _ : state) {
    collector.Collect(world.host->engine(), frame, 1.0f / 60.0f, 1280, 720);
    benchmark::DoNotOptimize(frame.InstanceCount());
  }
  state.counters["instances"] = static_cast<double>(frame.InstanceCount());
}
BENCHMARK(BM_CollectLevelScene)->Unit(benchmark::kMicrosecond);

// Whole frames: the game's frame, gathering, drawing through the chase camera, the HUD
// and presenting. Argument: the number of materials the extra boxes use.
void BM_DrawLevelFrame(benchmark::State& state) {
  std::string why;
  if (!WindowSystem::DisplayAvailable(why)) {
    state.SkipWithError(("no display (" + why + "); run under xvfb-run").c_str());
    return;
  }
  LevelWorld world(kExtraBoxes, static_cast<int>(state.range(0)));
  Engine& engine = world.host->engine();
  auto& window = engine.AddSystem<WindowSystem>(engine, WindowOptions{1280, 720, false, false});
  for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["draw_calls"] = window.stats().drawCalls;
  state.counters["instances"] = static_cast<double>(window.stats().instances);
}
BENCHMARK(BM_DrawLevelFrame)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
