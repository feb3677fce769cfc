#pragma once
// The stand-in main menu's Play button: opens the first parking or career level the player
// has unlocked and not yet cleared (the last unlocked one once all are cleared) in the
// level scene.

#include "core/PlayerPrefsManager.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneManager.h"

namespace kerbside {

class QuickPlay : public Behaviour {
 public:
  // Levels of easy parking, career and hard parking, the ones the level scene plays alone.
  static constexpr int kLastLevel = 19;

  static int NextLevel() {
    int last = 0;
    for (int level = 0; level <= kLastLevel; ++level) {
      if (level > 0 && !PlayerPrefsManager::GetLevelUnlocked(level)) continue;
      if (!PlayerPrefsManager::GetLevelCompleted(level)) return level;
      last = level;
    }
    return last;
  }

  void Play() {
    PlayerPrefsManager::SetFreeRoam(false);
    PlayerPrefsManager::SetMultiplayer(false);
    PlayerPrefsManager::SetInfiniteDrive(false);
    PlayerPrefsManager::SetSelectedLevel(NextLevel());
    SceneManager::LoadSceneAsync(2);
  }

  static void Bind(Bindings& b) { b.Add("Play", &QuickPlay::Play); }
};

}  // namespace kerbside
