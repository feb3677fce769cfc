/*
 * Reflects a level's stored progress on its button and turns a click into a selection.
 * LevelClicked checks the lock in the store again, hands the build index to MainMenuScript and
 * then stores the mode flags, of which MainMenuScript::Drive later reads the endless one to pick
 * the scene.
 */
#include "menus/LevelButton.h"

#include <nlohmann/json.hpp>

#include "core/PlayerPrefsManager.h"
#include "menus/MainMenuScript.h"
#include "platform/engine/Debug.h"
#include "platform/ui/Button.h"

namespace kerbside {

void LevelButton::OnEnable() { UpdateLocks(); }

void LevelButton::UpdateLocks() {
  const bool unlocked = PlayerPrefsManager::GetLevelUnlocked(buildIndexOfLevel);
  if (GameObject* tick = tickImage.get()) tick->SetActive(PlayerPrefsManager::GetLevelCompleted(buildIndexOfLevel));
  if (Button* button = theButton.get()) button->interactable = unlocked;
  if (GameObject* lock = lockImage.get()) lock->SetActive(!unlocked);
}

void LevelButton::StoreModeFlags(ModeType mode, InfinteModeTracksType track) {
  // Clearing all three first means at most one is set on return, whatever an earlier choice left.
  PlayerPrefsManager::SetInfiniteDrive(false);
  PlayerPrefsManager::SetMultiplayer(false);
  PlayerPrefsManager::SetFreeRoam(false);
  switch (mode) {
    case ModeType::InfiniteDrive:
      PlayerPrefsManager::SetInfiniteDrive(true);
      PlayerPrefsManager::SetInfiniteDriveLocation(track);
      break;
    case ModeType::FreeRoam: PlayerPrefsManager::SetFreeRoam(true); break;
    case ModeType::Multiplayer: PlayerPrefsManager::SetMultiplayer(true); break;
    // Other modes, EasyParking among them, are marked by having none of the three flags.
    default: break;
  }
}

void LevelButton::LevelClicked() {
  if (!PlayerPrefsManager::GetLevelUnlocked(buildIndexOfLevel)) {
    Debug::Log("LevelButton: level " + std::to_string(buildIndexOfLevel) + " is locked");
    return;
  }
  if (MainMenuScript* menu = _menuScript.get()) {
    // Must precede the call: option 0 writes selectedLevel to the store as the level to load.
    menu->selectedLevel = buildIndexOfLevel;
    menu->levelScreenOption(0);
  }
  StoreModeFlags(modeType, ModeTracksType);
}

void LevelButton::Bind(Bindings& b) {
  b.Add("LevelClicked", &LevelButton::LevelClicked);
  b.Add("UpdateLocks", &LevelButton::UpdateLocks);
}

nlohmann::json LevelButton::Inspect() const {
  auto j = Behaviour::Inspect();
  j["level"] = buildIndexOfLevel;
  j["mode"] = ToString(modeType);
  return j;
}

}  // namespace kerbside
