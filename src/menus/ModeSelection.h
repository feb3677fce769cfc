#pragma once
// The mode buttons of the level screen: which modes are open (opening a mode opens its
// levels), the hints on locked modes, the panel of a mode's level buttons, and the pulse
// on the current mode and level. Recomputed when it first runs and on every raise of its
// channel.

#include <memory>
#include <string>
#include <vector>

#include "core/GameConstantsAndEnums.h"
#include "core/GameEventListenerMB.h"
#include "core/ValueAsset.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class Button;
class LevelButton;
class MainMenuScript;
class Text;

// One mode of the level screen.
struct ModeOpt {
  Ref<Button> ModeButton;
  Ref<GameObject> modeLevelsObjects;
  Ref<GameObject> modeLockObject;
  int firstLevelOfMode = 0;
  // The level whose unlocking opens this mode.
  std::shared_ptr<IntValue> levelUnlockValue;
  bool unlockAllAtOnce = false;
  ModeType modeType = ModeType::EasyParking;
  Ref<Text> lockText;
};

class ModeSelection : public GameEventListenerMB {
 public:
  static constexpr const char* kLockHint = "Complete Level {0} of Mode {1} to Unlock";

  void Start() override;
  void OnEventRaised() override;

  // Whether mode `modeNo` is open; opening it stores the mode and its levels as unlocked.
  bool ModeUnlocked(int modeNo);
  void CheckStatusOfModes();
  void UpdateTextOfButtons();
  // Opens the level panel on mode `ModeIndex`'s grid. An index outside the modes changes
  // nothing and is logged.
  void ModeButtonClick(int ModeIndex);
  // Plays the menu's selected level with its mode's flags.
  void PlayButtonFunction();
  void BackButtonFunction();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<MainMenuScript> _menuScript;
  std::vector<ModeOpt> ModesButtons;
  std::vector<Ref<LevelButton>> levelButtons;
  Ref<Text> ModeSelectionHeader;
  Ref<GameObject> CampaignModePanel;
  Ref<GameObject> selectedMode;
  Ref<GameObject> selectedLevel;

 private:
  void UnlockLevelsOfMode(const ModeOpt& mode);
  void Pulse(GameObject* target);
  int modeCount() const { return static_cast<int>(ModesButtons.size()); }
};

}  // namespace kerbside
