// The level scene's new-mode popup: after a level clear that opens a mode (the modes of
// data/menu.json and their trigger levels), it says so and offers to go there.

#include "content/CanvasSwitch.h"
#include "content/ContentData.h"
#include "content/GameAssets.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "menus/UnlockedMode.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

// ---- the new-mode popup after a level clear ----
void LevelSceneBuilder::UnlockPopup() {
  // Drawn over the level-clear dialog; hidden until a mode opens.
  GameObject& popup = kit::Canvas(scene_, "UnlockedModePopup", 5);
  Canvas& canvas = *popup.GetComponent<Canvas>();
  canvas.SetEnabled(false);
  auto& unlocked = popup.AddComponent<UnlockedMode>();
  unlocked.listener.Event = assets_.onLevelClear;
  unlocked.gameController = Ref<GameControllerScript>(*controller_);
  const auto& modes = ContentData::Menu().modes;
  for (const ModeEntry& mode : modes) {
    if (auto trigger = assets_.ModeUnlockLevel(mode.mode)) {
      unlocked.allModesUnlocking.push_back({mode.mode, mode.sprite, mode.firstLevel, trigger});
    }
  }
  kit::Label(scene_, "Title", popup.transform(), "New mode");
  unlocked.modeImage = Ref<Image>(kit::Icon(scene_, "ModeImage", popup.transform(), ""));
  unlocked.modeUnlockText = Ref<Text>(kit::Label(scene_, "Message", popup.transform(), ""));
  kit::ButtonTo(scene_, "TryIt", popup.transform(), "Try it", unlocked, "GoToLevel");
  auto& closer = popup.AddComponent<CanvasSwitch>();
  closer.canvas = Ref<Canvas>(canvas);
  kit::ButtonTo(scene_, "KeepPlaying", popup.transform(), "Keep playing", closer, "Hide");
}

}  // namespace kerbside
