// Where the level scene's HUD sits on screen: the pause and sound buttons along the top,
// the vehicle buttons down the left, the pedals and steering in the bottom corners as on
// a phone, the gear controls between them and the dialogs in the middle. Widgets the
// steps before made are found by name and given a RectTransform (in 1280 x 720 reference
// pixels); the pedals get labels, since on a phone their pictures say what they are.

#include <fmt/format.h>

#include "content/LayoutKit.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "objectives/ParkingLevelManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

using Anchor = RectTransform::Anchor;


using namespace kit;

}  // namespace

void LevelSceneBuilder::Layout() {
  Transform& h = hud_->transform();
  const Vector2 small(110.0f, 44.0f), pedal(120.0f, 120.0f);
  const Spot spots[] = {
      // Along the top.
      {"PauseButton", Anchor::TopLeft, {16, 16}, small},
      {"LevelNumber", Anchor::Top, {0, 14}, {0, 0}},
      {"SoundSwitch", Anchor::TopRight, {-16, 16}, small},
      {"MusicSwitch", Anchor::TopRight, {-136, 16}, small},
      {"SoundOn", Anchor::TopRight, {-22, 22}, {10, 10}},
      {"SoundOff", Anchor::TopRight, {-22, 22}, {10, 10}},
      {"MusicOn", Anchor::TopRight, {-142, 22}, {10, 10}},
      {"MusicOff", Anchor::TopRight, {-142, 22}, {10, 10}},
      {"WatchVideo", Anchor::TopRight, {-16, 72}, {64, 60}},
      {"WatchVideo/Close", Anchor::Center, {0, 0}, {44, 40}},
      {"SkipLevel", Anchor::TopRight, {-16, 142}, small},
      // Lamp and indicator lights under the level number.
      {"LeftIndicatorIcon", Anchor::Top, {-70, 96}, {44, 22}},
      {"HazardIcon", Anchor::Top, {0, 96}, {60, 22}},
      {"RightIndicatorIcon", Anchor::Top, {70, 96}, {44, 22}},
      {"HeadlightsIcon", Anchor::Top, {0, 124}, {60, 14}},
      // The vehicle's buttons down the left.
      {"LeftIndicator", Anchor::TopLeft, {16, 84}, {52, 44}},
      {"RightIndicator", Anchor::TopLeft, {74, 84}, {52, 44}},
      {"Hazard", Anchor::TopLeft, {16, 136}, small},
      {"Headlights", Anchor::TopLeft, {16, 188}, small},
      {"Horn", Anchor::TopLeft, {16, 240}, small},
      {"Wiper", Anchor::TopLeft, {16, 292}, small},
      {"Radio", Anchor::TopLeft, {16, 344}, small},
      // Steering on the left, pedals on the right, gears in between.
      {"SteerLeft", Anchor::BottomLeft, {24, -24}, pedal},
      {"SteerRight", Anchor::BottomLeft, {156, -24}, pedal},
      {"Throttle", Anchor::BottomRight, {-24, -24}, {120, 160}},
      {"Brake", Anchor::BottomRight, {-156, -24}, pedal},
      {"Handbrake", Anchor::BottomRight, {-288, -24}, {110, 80}},
      {"EngineButton", Anchor::BottomRight, {-24, -200}, {120, 48}},
      {"GearToggle", Anchor::Bottom, {-90, -24}, {120, 56}},
      {"GearToggle/GearSlider", Anchor::Bottom, {0, -6}, {96, 8}},
      {"GearStick", Anchor::Bottom, {90, -24}, {150, 110}},
      {"GearStick/GearLabel", Anchor::Top, {0, 8}, {0, 0}},
      {"GearStick/ManualGears", Anchor::Bottom, {0, -10}, {128, 44}},
      {"GearStick/ManualGears/GearUp", Anchor::Right, {0, 0}, {60, 44}},
      {"GearStick/ManualGears/GearDown", Anchor::Left, {0, 0}, {60, 44}},
      // Messages and bars in the upper middle, dialogs in the centre.
      {"ReverseHint", Anchor::Top, {0, 150}, {0, 0}},
      {"TutorialMessage", Anchor::Top, {0, 150}, {0, 0}},
      {"NoInternet", Anchor::Top, {0, 210}, {0, 0}},
      {"ParkingBar", Anchor::Top, {0, 200}, {320, 22}},
      {"ParkingBar/Fill", Anchor::Stretch, {3, 3}, {0, 0}},
      {"PauseDialog", Anchor::Center, {0, 0}, {0, 0}},
      {"GameOverDialog", Anchor::Center, {0, 0}, {0, 0}},
      {"SettingsPanel", Anchor::Center, {0, 0}, {0, 0}},
      {"LoadingScreen", Anchor::Stretch, {0, 0}, {0, 0}},
  };
  for (const Spot& spot : spots) Place(h, spot);

  for (const auto& [path, label] : {std::pair{"SteerLeft", "Left"}, std::pair{"SteerRight", "Right"},
                                    std::pair{"Throttle", "Gas"}, std::pair{"Brake", "Brake"},
                                    std::pair{"Handbrake", "Handbrake"}, std::pair{"EngineButton", "Engine"},
                                    std::pair{"GearToggle", "Gear"}}) {
    if (GameObject* go = At(h, path)) kit::Label(scene_, "Label", go->transform(), label);
  }
  for (const char* path : {"SteerLeft/Label", "SteerRight/Label", "Throttle/Label", "Brake/Label"}) Style(h, path, 22);
  if (GameObject* go = At(h, "GearToggle/Label")) go->AddComponent<RectTransform>().Set(Anchor::Top, {0, 6});

  Style(h, "LevelNumber", 28);
  Style(h, "GearStick/GearLabel", 30);
  Style(h, "ReverseHint/Message", 30, kAmber);
  Style(h, "NoInternet/Message", 24, kOff);
  Style(h, "TutorialMessage/Text", 28);
  Style(h, "LevelClearDialog/Title", 44, kAmber);
  Style(h, "LevelClearDialog/Cash", 26);
  Style(h, "GameOverDialog/Title", 44, kOff);
  Style(h, "LoadingScreen/Hint", 40);
  for (const char* path : {"LeftIndicatorIcon", "RightIndicatorIcon"}) Tint(h, path, kAmber);
  Tint(h, "HazardIcon", kOff);
  Tint(h, "HeadlightsIcon", {0.75f, 0.9f, 1.0f, 1.0f});
  Tint(h, "SoundOn", kOn);
  Tint(h, "MusicOn", kOn);
  Tint(h, "SoundOff", kOff);
  Tint(h, "MusicOff", kOff);
  Tint(h, "ParkingBar/Fill", kOn);
  if (GameObject* loading = At(h, "LoadingScreen")) {
    // The loading screen hides the level being set up behind it.
    loading->AddComponent<Image>().color = {0.05f, 0.07f, 0.1f, 1.0f};
  }

  // The level-clear dialog: the reward under its title, the cash the player now has, and
  // its buttons in two rows.
  if (GameObject* clear = At(h, "LevelClearDialog")) {
    Transform& d = clear->transform();
    Text& reward = kit::Label(scene_, "Reward", d, fmt::format("+{0} cash", GameControllerScript::kLevelClearCash));
    reward.fontSize = 32;
    reward.color = {0.45f, 0.95f, 0.5f, 1.0f};
    Text& caption = kit::Label(scene_, "CashCaption", d, "Your cash");
    caption.color = {0.8f, 0.84f, 0.9f, 1.0f};
    const Spot dialog[] = {
        {"LevelClearDialog", Anchor::Center, {0, 0}, {480, 400}},
        {"LevelClearDialog/Title", Anchor::Top, {0, 22}, {0, 0}},
        {"LevelClearDialog/Reward", Anchor::Top, {0, 88}, {0, 0}},
        {"LevelClearDialog/CashCaption", Anchor::Top, {0, 140}, {0, 0}},
        {"LevelClearDialog/Cash", Anchor::Top, {0, 166}, {0, 0}},
        {"LevelClearDialog/Home", Anchor::BottomLeft, {24, -84}, {132, 48}},
        {"LevelClearDialog/Restart", Anchor::Bottom, {0, -84}, {132, 48}},
        {"LevelClearDialog/Next", Anchor::BottomRight, {-24, -84}, {132, 48}},
        {"LevelClearDialog/DoubleReward", Anchor::Bottom, {0, -24}, {300, 48}},
    };
    for (const Spot& spot : dialog) Place(h, spot);
  }

  // The parking HUD: chances left under the level number, the prompt in the middle.
  Transform& p = parking_->parkingCanvas->gameObject().transform();
  Place(p, {"Chances", Anchor::Top, {0, 52}, {0, 0}});
  Place(p, {"PrecisionPrompt", Anchor::Top, {0, 240}, {0, 0}});
  Style(p, "Chances", 24, kAmber);
  Style(p, "PrecisionPrompt/Message", 26);
}

}  // namespace kerbside
