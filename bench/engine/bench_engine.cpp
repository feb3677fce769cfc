// Per-frame costs of the engine: behaviours, delayed calls, routines and the settings store.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 90.0f;

struct Idle : Behaviour {
  void Update() override {}
};

// One frame with N behaviours whose Update does nothing (items = behaviours).
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) GameObject::Create("b").AddComponent<Idle>();
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000);

// The same frame with no behaviours: the fixed cost of a frame.
void BM_EmptyFrame(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_EmptyFrame);

struct Caller : Behaviour {};

// N pending delayed calls of which 10 fall due per frame; each fired call schedules itself
// again so N stay pending. The cost should follow the 10 due calls, not N.
void BM_DelayedCallsTenDuePerFrame(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int pending = static_cast<int>(state.range(0));
  Caller& caller = GameObject::Create("caller").AddComponent<Caller>();
  const int framesToCycle = pending / 10;
  const float cycle = framesToCycle * kFrame;
  // Each call, when it fires, schedules itself one cycle later.
  std::function<void()> again = [&caller, cycle, &again] {
    caller.Invoke("due", cycle - 0.5f * kFrame, [&again] { again(); });
  };
  for (int i = 0; i < pending; ++i) caller.Invoke("due", (i / 10 + 0.5f) * kFrame, [&again] { again(); });
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.counters["pending"] = static_cast<double>(engine.delayedCalls().pendingCount());
}
BENCHMARK(BM_DelayedCallsTenDuePerFrame)->Arg(1000)->Arg(10000)->Arg(100000);

struct Looper : Behaviour {
  Routine Loop() {
    while (true) co_await NextFrame{};
  }
};

// N routines each awaiting the next frame (items = resumes).
void BM_RoutinesResumedEachFrame(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  Looper& looper = GameObject::Create("looper").AddComponent<Looper>();
  for (int i = 0; i < count; ++i) looper.StartCoroutine(looper.Loop());
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutinesResumedEachFrame)->Arg(10000);

// A read of a key that is in memory.
void BM_StoreCachedRead(benchmark::State& state) {
  Debug::SetSink(nullptr);
  SettingsStore store;
  for (int i = 0; i < 200; ++i) store.SetInt("Level_" + std::to_string(i) + "_Unlocked", 1);
  const std::string key = "Level_57_Unlocked";
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_StoreCachedRead);

// The end-of-frame commit of 10 changed keys to the profile file.
void BM_StoreCommitTenKeys(benchmark::State& state) {
  Debug::SetSink(nullptr);
  char pattern[] = "/tmp/kerbside-bench-XXXXXX";
  std::filesystem::path dir = mkdtemp(pattern);
  {
    SettingsStore store(dir / "profile.sqlite");
    std::vector<std::string> keys;
    for (int i = 0; i < 10; ++i) keys.push_back("ModificationSelected_" + std::to_string(i) + "_Vehicle_1");
    int value = 0;
    for (auto _ : state) {
      ++value;
      for (const std::string& key : keys) store.SetInt(key, value);
      if (!store.Commit()) state.SkipWithError("commit failed");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommitTenKeys);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
