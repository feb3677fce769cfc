#pragma once
// Sets the game up as a program runs it: the engine, the player's profile in the data folder,
// the device, the settings file and the content, then opens the boot scene.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {

struct HostOptions {
  std::string dataDir;  // empty: the XDG data folder
  uint64_t seed = 1;
  bool offline = false;
  std::string settingsFile;  // empty: data/settings.json of the content
  std::string roomsAddress;  // HOST:PORT of the room server; empty: the settings file's
};

class GameHost {
 public:
  explicit GameHost(const HostOptions& options);
  ~GameHost();

  Engine& engine() { return *engine_; }
  SettingsStore& store() { return *store_; }
  Device& device() { return *device_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Opens build index 0, as the game does on start-up (it is built at the end of the next frame).
  void Boot();

 private:
  std::unique_ptr<Engine> engine_;
  std::filesystem::path dataDir_;
  SettingsStore* store_ = nullptr;
  Device* device_ = nullptr;
};

}  // namespace kerbside
