#include "content/GameAssets.h"

#include "platform/engine/Resources.h"

namespace kerbside {

GameAssets& GameAssets::Get() {
  std::shared_ptr<GameAssets> assets = Resources::LoadAsset<GameAssets>("GameAssets");
  if (!assets) {
    assets = std::make_shared<GameAssets>();
    Resources::RegisterAsset("GameAssets", assets);
  }
  return *assets;
}

}  // namespace kerbside
