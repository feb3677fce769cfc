#include "content/GameAssets.h"

#include <fmt/format.h>

#include "content/ContentData.h"
#include "platform/engine/Resources.h"

namespace kerbside {

GameAssets& GameAssets::Get() {
  std::shared_ptr<GameAssets> assets = Resources::LoadAsset<GameAssets>("GameAssets");
  if (!assets) {
    assets = std::make_shared<GameAssets>();
    for (const ModeEntry& mode : ContentData::Menu().modes) {
      assets->modeUnlockLevels.push_back(
          std::make_shared<IntValue>(fmt::format("{0}UnlockLevel", ToString(mode.mode)), mode.unlockLevel));
    }
    Resources::RegisterAsset("GameAssets", assets);
  }
  return *assets;
}

}  // namespace kerbside
