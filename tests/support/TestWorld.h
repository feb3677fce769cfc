#pragma once
// The test world: an engine with a memory settings store, a fake device, a fixed frame
// time of 1/90 s and a seed, with helpers to build small scenes, run frames and read the log.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "support/FakeDevice.h"

namespace kerbside {

class TestWorld {
 public:
  static constexpr float kFrame = 1.0f / 90.0f;

  explicit TestWorld(uint64_t seed = 1);
  ~TestWorld();

  Engine& engine() { return engine_; }
  // A fresh data folder for this world (profile files, analytics events), removed afterwards.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  SettingsStore& store() { return *store_; }
  FakeDevice& device() { return *device_; }

  // A live object in the active scene (components added to it awaken at once).
  GameObject& Create(std::string name, Transform* parent = nullptr);
  // Runs `build` as a scene builder would: objects it makes awaken after it returns.
  void Build(const std::function<void()>& build);
  // Registers a scene builder under a build index.
  void AddScene(int buildIndex, std::string name, SceneBuilder builder);

  void Step(int frames = 1);
  // Runs frames of kFrame until `seconds` of real time have passed.
  void StepSeconds(float seconds);
  // Runs frames until `done` holds or `maxSeconds` of real time pass; returns whether it held.
  bool StepUntil(const std::function<bool()>& done, float maxSeconds);

  // Debug-log lines written since the world was made (or since ClearLog).
  std::vector<std::string> Log() const;
  bool LogContains(std::string_view fragment) const;
  void ClearLog();

 private:
  // Removed after the engine has shut down (declared first, so destroyed last).
  struct TempFolder {
    std::filesystem::path path;
    ~TempFolder();
  };
  TempFolder folder_;
  const std::filesystem::path& dataDir_ = folder_.path;
  Engine engine_;
  SettingsStore* store_;
  FakeDevice* device_;
  size_t logMark_;
};

}  // namespace kerbside
