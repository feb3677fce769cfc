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
#include "platform/ui/RectTransform.h"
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
  // A dark box in the middle: the title, the mode's picture, the message and two buttons.
  using Anchor = RectTransform::Anchor;
  GameObject& box = kit::Panel(scene_, "Box", popup.transform(), true);
  box.AddComponent<RectTransform>().Set(Anchor::Center, {0, 0}, {620, 340});
  box.AddComponent<Image>().color = {0.06f, 0.08f, 0.12f, 0.95f};
  Text& title = kit::Label(scene_, "Title", box.transform(), "New mode");
  title.fontSize = 40;
  title.color = {1.0f, 0.7f, 0.1f, 1.0f};
  title.gameObject().AddComponent<RectTransform>().Set(Anchor::Top, {0, 20});
  Image& picture = kit::Icon(scene_, "ModeImage", box.transform(), "");
  picture.gameObject().AddComponent<RectTransform>().Set(Anchor::Top, {0, 80}, {64, 64});
  unlocked.modeImage = Ref<Image>(picture);
  Text& message = kit::Label(scene_, "Message", box.transform(), "");
  message.fontSize = 18;
  message.gameObject().AddComponent<RectTransform>().Set(Anchor::Top, {0, 168});
  unlocked.modeUnlockText = Ref<Text>(message);
  Button& tryIt = kit::ButtonTo(scene_, "TryIt", box.transform(), "Try it", unlocked, "GoToLevel");
  tryIt.gameObject().AddComponent<RectTransform>().Set(Anchor::BottomRight, {-32, -28}, {220, 56});
  auto& closer = popup.AddComponent<CanvasSwitch>();
  closer.canvas = Ref<Canvas>(canvas);
  Button& keep = kit::ButtonTo(scene_, "KeepPlaying", box.transform(), "Keep playing", closer, "Hide");
  keep.gameObject().AddComponent<RectTransform>().Set(Anchor::BottomLeft, {32, -28}, {220, 56});
}

}  // namespace kerbside
