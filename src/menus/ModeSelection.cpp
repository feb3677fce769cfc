/*
 * Works out which modes are open, draws their locks and hints, and starts the chosen level with
 * the right flags. CheckStatusOfModes asks ModeUnlocked about each mode in order; that query also
 * writes, storing a newly opened mode and unlocking its levels. UpdateTextOfButtons then derives
 * each hint from the mode before it. ModeSelection holds the grids and the level list, while
 * MainMenuScript owns the selected level and the move to the vehicle screen.
 */
#include "menus/ModeSelection.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/PlayerPrefsManager.h"
#include "menus/LevelButton.h"
#include "menus/MainMenuScript.h"
#include "platform/engine/Debug.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kerbside {

void ModeSelection::Start() {
  CheckStatusOfModes();
  UpdateTextOfButtons();
  const int level = PlayerPrefsManager::GetSelectedLevel();
  // A stored level outside the list, or one with an empty slot, leaves selectedLevel as it was set
  // in the scene.
  if (level >= 0 && level < static_cast<int>(levelButtons.size()) && levelButtons[level]) {
    selectedLevel = Ref<GameObject>(levelButtons[level]->gameObject());
  }
  Pulse(selectedLevel.get());
  // Runs after CheckStatusOfModes, which is what points selectedMode at an open mode's button.
  Pulse(selectedMode.get());
}

void ModeSelection::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  CheckStatusOfModes();
  UpdateTextOfButtons();
}

void ModeSelection::Pulse(GameObject* target) {
  if (!target) return;
  Transform& t = target->transform();
  Tweens::Kill(t);
  const Vector3 normal = t.localScale();
  // The scale swings between 75% and 100% of the object's own size, one second each way, without
  // end.
  Tweens::Scale(t, normal, 1.0f).From(normal * 0.75f).SetLoops(-1, TweenLoop::Yoyo).SetEase(Ease::InOutQuad);
}

void ModeSelection::UnlockLevelsOfMode(const ModeOpt& mode) {
  if (!mode.unlockAllAtOnce) {
    PlayerPrefsManager::SetLevelUnlock(mode.firstLevelOfMode);
    return;
  }
  for (size_t k = 0; k < levelButtons.size(); ++k) {
    if (LevelButton* button = levelButtons[k].get(); button && button->modeType == mode.modeType) {
      // The unlock is stored by list position, while LevelButton reads its lock by
      // buildIndexOfLevel. The two must match for the right button to open.
      PlayerPrefsManager::SetLevelUnlock(static_cast<int>(k));
    }
  }
}

bool ModeSelection::ModeUnlocked(int modeNo) {
  if (modeNo < 0 || modeNo >= modeCount()) {
    Debug::LogWarning(fmt::format("ModeSelection: no mode {0} among {1}", modeNo, modeCount()));
    return false;
  }
  const ModeOpt& mode = ModesButtons[modeNo];
  if (PlayerPrefsManager::GetBool(PlayerPrefsManager::ModeUnlockedKey(modeNo))) {
    // Repeated for a mode that is already open, so a level button added to an all-at-once mode is
    // unlocked at the next check.
    UnlockLevelsOfMode(mode);
    return true;
  }
  // A mode without a trigger asset cannot open this way. Once the trigger level is unlocked the
  // mode is stored as open, and later checks take the branch above.
  if (mode.levelUnlockValue && PlayerPrefsManager::GetLevelUnlocked(mode.levelUnlockValue->GetValue())) {
    UnlockLevelsOfMode(mode);
    PlayerPrefsManager::SetModeUnlock(modeNo);
    return true;
  }
  return false;
}

void ModeSelection::CheckStatusOfModes() {
  // Seeds mode 0 and level 0 before the loop, so a new store already has something to play.
  if (!Prefs::HasKey(PlayerPrefsManager::ModeUnlockedKey(0))) {
    PlayerPrefsManager::SetModeUnlock(0);
    PlayerPrefsManager::SetLevelUnlock(0);
  }
  for (int m = 0; m < modeCount(); ++m) {
    // ModeUnlocked stands before the || because it also unlocks levels; with m == 0 first, that
    // call would be skipped for mode 0.
    const ModeOpt& mode = ModesButtons[m];
    // Mode 0 is always open, whatever the store says.
    const bool open = ModeUnlocked(m) || m == 0;
    if (Button* button = mode.ModeButton.get()) button->interactable = open;
    if (GameObject* lock = mode.modeLockObject.get()) lock->SetActive(!open);
    // Later modes overwrite earlier ones, so the open mode with the highest index and a button
    // ends up selected.
    if (open && mode.ModeButton) selectedMode = Ref<GameObject>(mode.ModeButton->gameObject());
  }
}

void ModeSelection::UpdateTextOfButtons() {
  for (int m = 1; m < modeCount(); ++m) {
    const ModeOpt& mode = ModesButtons[m];
    const ModeOpt& previous = ModesButtons[m - 1];
    Text* text = mode.lockText.get();
    if (!text) continue;
    // The hint names the level to complete (the one before the trigger level) as the level
    // screen numbers it within the previous mode, counting from 1.
    const int trigger = mode.levelUnlockValue ? mode.levelUnlockValue->GetValue() : 0;
    // If the previous mode starts at level 10 and the trigger is 15, n is 5: level 14 must be
    // completed, the fifth of 10 to 14.
    const int n = trigger - previous.firstLevelOfMode;
    if (n > 0) {
      text->text = fmt::format(kLockHint, n, ToString(previous.modeType));
    } else if (Text* before = previous.lockText.get()) {
      // A trigger not beyond the previous mode's first level gives no usable number, so the
      // previous hint is repeated. Going upwards, the loop has already dealt with that hint.
      text->text = before->text;
    }
  }
}

void ModeSelection::ModeButtonClick(int ModeIndex) {
  if (ModeIndex < 0 || ModeIndex >= modeCount()) {
    Debug::LogWarning(fmt::format("ModeSelection: no mode {0} among {1}", ModeIndex, modeCount()));
    return;
  }
  if (GameObject* panel = CampaignModePanel.get()) panel->SetActive(true);
  for (int m = 0; m < modeCount(); ++m) {
    // Showing one grid hides the others, so levels of two modes are not on the panel together.
    if (GameObject* grid = ModesButtons[m].modeLevelsObjects.get()) grid->SetActive(m == ModeIndex);
  }
  if (Text* header = ModeSelectionHeader.get()) header->text = ToString(ModesButtons[ModeIndex].modeType);
  if (MainMenuScript* menu = _menuScript.get()) menu->buttonClick();
}

void ModeSelection::BackButtonFunction() {
  if (GameObject* panel = CampaignModePanel.get()) panel->SetActive(false);
}

void ModeSelection::PlayButtonFunction() {
  MainMenuScript* menu = _menuScript.get();
  if (!menu) return;
  // Flags left by an earlier visit must not carry over: the selected level is entered
  // with its own mode's flags.
  const int level = menu->selectedLevel;
  LevelButton* button = level >= 0 && level < static_cast<int>(levelButtons.size()) ? levelButtons[level].get() : nullptr;
  if (button) {
    LevelButton::StoreModeFlags(button->modeType, button->ModeTracksType);
  } else {
    // With no button for the level, this clears all three flags; the track is ignored for
    // EasyParking.
    LevelButton::StoreModeFlags(ModeType::EasyParking, InfinteModeTracksType::Desert);
  }
  // Flags go first, then the menu stores the level and opens the vehicle screen, where Drive reads
  // them.
  menu->levelScreenOption(0);
}

void ModeSelection::Bind(Bindings& b) {
  b.Add("ModeButtonClick", &ModeSelection::ModeButtonClick);
  b.Add("PlayButtonFunction", &ModeSelection::PlayButtonFunction);
  b.Add("BackButtonFunction", &ModeSelection::BackButtonFunction);
  b.Add("CheckStatusOfModes", &ModeSelection::CheckStatusOfModes);
}

nlohmann::json ModeSelection::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  nlohmann::json modes = nlohmann::json::array();
  for (const ModeOpt& mode : ModesButtons) {
    // Unset references are reported as not open and with an empty hint.
    modes.push_back({{"mode", ToString(mode.modeType)},
                     {"open", mode.ModeButton ? mode.ModeButton->interactable : false},
                     {"lockText", mode.lockText ? mode.lockText->text : ""}});
  }
  j["modes"] = modes;
  return j;
}

}  // namespace kerbside
