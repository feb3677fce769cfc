#pragma once
// One level's button on the level screen: its completion tick and lock, and choosing it,
// which stores the level and the mode-entry flags and moves on to the vehicle screen.

#include "core/GameConstantsAndEnums.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class Button;
class MainMenuScript;

class LevelButton : public Behaviour {
 public:
  void OnEnable() override;
  // Tick exactly when completed; interactable, without the lock, exactly when unlocked.
  void UpdateLocks();
  // A locked level's button does nothing.
  void LevelClicked();
  // Clears the endless-drive, multiplayer and free-roam flags, then sets the one `mode`
  // enters the level scene with (and the endless environment).
  static void StoreModeFlags(ModeType mode, InfinteModeTracksType track);
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<GameObject> tickImage;
  int buildIndexOfLevel = 0;
  Ref<Button> theButton;
  Ref<GameObject> lockImage;
  Ref<MainMenuScript> _menuScript;
  ModeType modeType = ModeType::EasyParking;
  InfinteModeTracksType ModeTracksType = InfinteModeTracksType::Desert;
};

}  // namespace kerbside
