/*
 * Gives each water trigger that is set the shared gameplay controller reference.
 */
#include "core/LevelManager.h"

#include "objectives/waterCollision.h"

namespace kerbside {

void LevelManager::Start() {
  for (const Ref<waterCollision>& water : waterCollisions) {
    if (water) water->gameManagerScript = gameController;
  }
}

}  // namespace kerbside
