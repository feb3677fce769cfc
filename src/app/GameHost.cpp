/*
 * Assembles the engine, its systems and the game content in the constructor; Boot then asks for
 * the first scene. The order matters: the settings are loaded before the device reads its network
 * mode from them, and the data folder is settled before the profile store opens its file there.
 */
#include "app/GameHost.h"

#include "content/GameContent.h"
#include "platform/engine/Config.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/RoomService.h"

namespace kerbside {

GameHost::GameHost(const HostOptions& options) {
  engine_ = std::make_unique<Engine>(EngineOptions{options.seed, 0.02f});
  std::filesystem::path settings =
      options.settingsFile.empty() ? Paths::ContentDir() / "settings.json" : std::filesystem::path(options.settingsFile);
  Config::Load(settings);
  dataDir_ = Paths::UserDataDir(options.dataDir);
  Paths::SetUserDataDir(dataDir_);
  store_ = &engine_->AddSystem<SettingsStore>(dataDir_ / "profile.sqlite");
  device_ = &engine_->AddSystem<Device>();
  device_->SetNetworkMode(options.offline ? NetworkMode::Offline : Device::ModeFromConfig());
  engine_->AddSystem<RoomService>().SetServerAddress(options.roomsAddress);
  RegisterGameContent(*engine_);
}

GameHost::~GameHost() = default;

void GameHost::Boot() { SceneManager::LoadScene(0); }

}  // namespace kerbside
