/*
 * Finds a mode's unlock value by building its key from the mode's name, and hands out one shared
 * GameAssets, which is made and registered when the lookup finds none.
 */
#include "content/GameAssets.h"

#include <fmt/format.h>

#include "platform/engine/Resources.h"

namespace kerbside {

std::shared_ptr<IntValue> GameAssets::ModeUnlockLevel(ModeType mode) const {
  auto found = intValues.find(fmt::format("{0}UnlockLevel", ToString(mode)));
  return found != intValues.end() ? found->second : nullptr;
}

GameAssets& GameAssets::Get() {
  std::shared_ptr<GameAssets> assets = Resources::LoadAsset<GameAssets>("GameAssets");
  if (!assets) {
    assets = std::make_shared<GameAssets>();
    Resources::RegisterAsset("GameAssets", assets);
  }
  return *assets;
}

}  // namespace kerbside
