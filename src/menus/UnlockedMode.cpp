/*
 * Matches the level after the selected one against a list of modes, records a match as unlocked
 * and shows it on the popup canvas. GoToLevel then depends on what the match left behind: the
 * remembered entry and the infinite flag.
 */
#include "menus/UnlockedMode.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameControllerScript.h"
#include "core/PlayerPrefsManager.h"
#include "menus/LevelButton.h"
#include "platform/engine/Debug.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

void UnlockedMode::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  const int next = PlayerPrefsManager::GetSelectedLevel() + 1;
  // The loop does not stop at a match: with level 9 selected, each entry whose trigger value is 10
  // is stored as unlocked, and the last one is what the popup shows and GoToLevel opens.
  for (const UnlockingModeProps& props : allModesUnlocking) {
    if (props.modeUnlockIntValues && props.modeUnlockIntValues->GetValue() == next) InitiateUnlockMode(props);
  }
}

void UnlockedMode::InitiateUnlockMode(const UnlockingModeProps& props) {
  if (Image* image = modeImage.get()) image->sprite = props.modeSprite;
  if (Text* text = modeUnlockText.get()) text->text = fmt::format(kUnlockText, ToString(props.modeType));
  // Kept as a copy, so the button can still use the choice long after the event.
  selectedProps = props;
  PlayerPrefsManager::SetLevelUnlock(props.levelIndex);
  PlayerPrefsManager::SetModeUnlock(static_cast<int>(props.modeType));
  if (Canvas* canvas = gameObject().GetComponent<Canvas>()) canvas->SetEnabled(true);
  isInfinite = props.modeType == ModeType::InfiniteDrive;
}

void UnlockedMode::GoToLevel() {
  if (!selectedProps) {
    Debug::LogWarning("UnlockedMode: no new mode to go to");
    return;
  }
  GameControllerScript* game = gameController.get();
  if (!game) return;
  // Enter the new mode as its level button would, so free roam opens as free roam. The
  // endless drive keeps the environment the player last chose.
  const std::string location = PlayerPrefsManager::GetInfiniteDriveLocation();
  // The mode flags are stored before either GoToLevel call; an unrecognised location falls back to
  // Desert.
  LevelButton::StoreModeFlags(selectedProps->modeType,
                              TracksTypeFromString(location).value_or(InfinteModeTracksType::Desert));
  if (isInfinite) {
    game->GoToLevel(4, true);
  } else {
    game->GoToLevel(selectedProps->levelIndex);
  }
}

void UnlockedMode::Bind(Bindings& b) { b.Add("GoToLevel", &UnlockedMode::GoToLevel); }

nlohmann::json UnlockedMode::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  j["isInfinite"] = isInfinite;
  if (selectedProps) j["mode"] = ToString(selectedProps->modeType);
  return j;
}

}  // namespace kerbside
