// Costs of the main menu: opening it (building the scene with its showroom of six dressed
// vehicles, the mode buttons and 26 level buttons), one idle frame of it, and working out
// the mode locks and hints afresh when the level screen opens.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "content/GameAssets.h"
#include "content/GameContent.h"
#include "menus/ModeSelection.h"
#include "platform/device/Device.h"
#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 90.0f;

// An engine with a memory profile and the game's content, booted into the main menu.
struct MenuEngine {
  MenuEngine() {
    Debug::SetSink(nullptr);
    Config::Set(nlohmann::json::object());
    Paths::SetUserDataDir(std::filesystem::temp_directory_path());
    engine.AddSystem<SettingsStore>();
    engine.AddSystem<Device>().SetNetworkMode(NetworkMode::Offline);
    RegisterGameContent(engine);
    SceneManager::LoadScene(0);
    for (int i = 0; i < 40; ++i) engine.Step(kFrame);
  }
  Engine engine;
};

void BM_OpenMainMenu(benchmark::State& state) {
  MenuEngine menu;
  for (auto _ : state) {
    SceneManager::LoadScene(1);
    menu.engine.Step(kFrame);  // the load: the old menu goes, the new one is built and awakened
    menu.engine.Step(kFrame);  // its first frame: every Start
  }
}
BENCHMARK(BM_OpenMainMenu)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrame(benchmark::State& state) {
  MenuEngine menu;
  for (auto _ : state) menu.engine.Step(kFrame);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelScreenRecheck(benchmark::State& state) {
  MenuEngine menu;
  for (auto _ : state) GameAssets::Get().onLevelScreenShown->Raise();
}
BENCHMARK(BM_LevelScreenRecheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
