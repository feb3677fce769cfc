// Where the main menu sits on screen (1280 x 720 reference pixels), titles below the
// banner's strip along the top edge: the play screen's
// buttons down the left so the showroom's vehicle stays in view, the cash at the top right
// and the reward button at the bottom right; the level screen's modes in two rows of three
// wide enough for their lock hints, with the level panel over them; the vehicle screen's
// name on top, the arrows at the sides and buy, garage and drive along the bottom.

#include <fmt/format.h>

#include "content/LayoutKit.h"
#include "content/menu/MenuSceneBuilder.h"
#include "menus/LevelButton.h"
#include "menus/ModeSelection.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

using Anchor = RectTransform::Anchor;

const Color kPanel{0.08f, 0.1f, 0.14f, 0.85f};

using namespace kit;

// A panel with a dark backing.
void Back(Transform& root, const std::string& path, const Color& color = kPanel) {
  if (GameObject* go = At(root, path)) go->AddComponent<Image>().color = color;
}

}  // namespace

void MenuSceneBuilder::Layout() {
  Transform& c = canvas_->transform();
  const Vector2 wide(280.0f, 52.0f), small(150.0f, 52.0f);

  // ---- the play screen ----
  std::vector<Spot> spots = {
      {"PlayScreen", Anchor::Stretch, {0, 0}, {0, 0}},
      {"PlayScreen/Title", Anchor::Top, {0, 104}, {0, 0}},
      {"PlayScreen/Cash", Anchor::TopRight, {-24, 24}, {180, 76}},
      {"PlayScreen/Play", Anchor::Left, {40, -170}, {280, 72}},
      {"PlayScreen/Settings", Anchor::Left, {40, -84}, wide},
      {"PlayScreen/Community", Anchor::Left, {40, -22}, wide},
      {"PlayScreen/Share", Anchor::Left, {40, 40}, wide},
      {"PlayScreen/Rate", Anchor::Left, {40, 102}, wide},
      {"PlayScreen/Quit", Anchor::Left, {40, 164}, wide},
      {"PlayScreen/RewardVideo", Anchor::BottomRight, {-24, -24}, {300, 96}},
      {"PlayScreen/RewardVideo/Label", Anchor::Top, {0, 12}, {0, 0}},
      {"PlayScreen/RewardVideo/Hint", Anchor::Bottom, {0, -12}, {0, 0}},
      // ---- the settings screen ----
      {"SettingsScreen", Anchor::Center, {0, 0}, {440, 420}},
      {"SettingsScreen/Title", Anchor::Top, {0, 24}, {0, 0}},
      {"SettingsScreen/Cash", Anchor::Top, {0, 84}, {180, 76}},
      {"SettingsScreen/Sound", Anchor::Top, {0, 184}, wide},
      {"SettingsScreen/Music", Anchor::Top, {0, 248}, wide},
      {"SettingsScreen/Back", Anchor::Bottom, {0, -24}, small},
      {"SettingsScreen/Sound/SoundOn", Anchor::Right, {-14, 0}, {16, 16}},
      {"SettingsScreen/Sound/SoundOff", Anchor::Right, {-14, 0}, {16, 16}},
      {"SettingsScreen/Music/MusicOn", Anchor::Right, {-14, 0}, {16, 16}},
      {"SettingsScreen/Music/MusicOff", Anchor::Right, {-14, 0}, {16, 16}},
      // ---- the loading screen and the notice ----
      {"LoadingScreen", Anchor::Stretch, {0, 0}, {0, 0}},
      {"NoInternet", Anchor::Top, {0, 120}, {0, 0}},
      // ---- the vehicle screen ----
      {"VehicleScreen", Anchor::Stretch, {0, 0}, {0, 0}},
      {"VehicleScreen/Title", Anchor::Top, {0, 104}, {0, 0}},
      {"VehicleScreen/VehicleName", Anchor::Top, {0, 140}, {0, 0}},
      {"VehicleScreen/Price", Anchor::TopLeft, {24, 24}, {180, 76}},
      {"VehicleScreen/Cash", Anchor::TopRight, {-24, 24}, {180, 76}},
      {"VehicleScreen/Previous", Anchor::Left, {40, 0}, {80, 96}},
      {"VehicleScreen/Next", Anchor::Right, {-40, 0}, {80, 96}},
      {"VehicleScreen/Buy", Anchor::Bottom, {-170, -28}, {200, 64}},
      {"VehicleScreen/Garage", Anchor::Bottom, {-170, -28}, {200, 64}},
      {"VehicleScreen/Garage/Label", Anchor::Top, {0, 6}, {0, 0}},
      {"VehicleScreen/Garage/Cash", Anchor::Bottom, {0, -4}, {0, 0}},
      {"VehicleScreen/Drive", Anchor::Bottom, {170, -28}, {200, 64}},
      {"VehicleScreen/Back", Anchor::BottomLeft, {24, -28}, small},
      {"VehicleScreen/Message", Anchor::Center, {0, 150}, {460, 120}},
      // ---- the level screen ----
      {"LevelScreen", Anchor::Stretch, {0, 0}, {0, 0}},
      {"LevelScreen/Title", Anchor::Top, {0, 104}, {0, 0}},
      {"LevelScreen/Back", Anchor::BottomLeft, {24, -24}, small},
      {"LevelScreen/Modes", Anchor::Center, {0, 0}, {1260, 260}},
      {"LevelScreen/LevelPanel", Anchor::Center, {0, 20}, {1100, 380}},
      {"LevelScreen/LevelPanel/Header", Anchor::Top, {0, 20}, {0, 0}},
      {"LevelScreen/LevelPanel/Play", Anchor::BottomRight, {-24, -24}, small},
      {"LevelScreen/LevelPanel/Close", Anchor::BottomLeft, {24, -24}, small},
  };
  // Two rows of three mode buttons, each with its lock over its lower part.
  for (const ModeOpt& mode : modes_->ModesButtons) {
    const int m = static_cast<int>(mode.modeType);
    const std::string button = fmt::format("LevelScreen/Modes/{0}", ToString(mode.modeType));
    spots.push_back({button, Anchor::TopLeft, {10.0f + 418.0f * (m % 3), 10.0f + 124.0f * (m / 3)}, {410, 116}});
    spots.push_back({button + "/Label", Anchor::Top, {0, 10}, {0, 0}});
    spots.push_back({button + "/Lock", Anchor::Bottom, {0, -6}, {396, 64}});
    spots.push_back({button + "/Lock/Padlock", Anchor::Top, {0, 4}, {22, 22}});
    spots.push_back({button + "/Lock/LockText", Anchor::Bottom, {0, -6}, {0, 0}});
    const std::string grid = fmt::format("LevelScreen/LevelPanel/{0}Levels", ToString(mode.modeType));
    spots.push_back({grid, Anchor::Center, {0, -10}, {1040, 200}});
    Style(c, button + "/Label", 26);
    Style(c, button + "/Lock/LockText", 13, {0.95f, 0.85f, 0.6f, 1.0f});
    Back(c, button + "/Lock", {0.0f, 0.0f, 0.0f, 0.6f});
    Tint(c, button + "/Lock/Padlock", kAmber);
  }
  for (const Spot& spot : spots) Place(c, spot);
  if (GameObject* modes = At(c, "LevelScreen/Modes")) modes->GetComponent<RectTransform>()->horizontal = true;
  // The level panel opens over the mode buttons.
  if (GameObject* panel = At(c, "LevelScreen/LevelPanel")) panel->transform().SetAsLastSibling();

  // The level buttons in a row: each a square with its number, its tick and its lock.
  for (const Ref<LevelButton>& ref : modes_->levelButtons) {
    if (!ref) continue;
    Transform& level = ref->transform();
    const int k = level.GetSiblingIndex();
    level.gameObject().AddComponent<RectTransform>().Set(Anchor::Left, {20.0f + 150.0f * k, 0.0f}, {130, 130});
    Place(level, {"Label", Anchor::Center, {0, 0}, {0, 0}});
    Place(level, {"Tick", Anchor::TopRight, {-8, 8}, {22, 22}});
    Place(level, {"Lock", Anchor::Bottom, {0, -8}, {26, 26}});
    Style(level, "Label", 36);
    Tint(level, "Tick", kOn);
    Tint(level, "Lock", kOff);
  }

  const struct {
    const char* path;
    int size;
    Color color;
  } styles[] = {
      {"PlayScreen/Title", 64, kAmber},
      {"PlayScreen/Play/Label", 30, Color::White()},
      {"PlayScreen/Cash/Amount", 26, Color::White()},
      {"PlayScreen/RewardVideo/Label", 30, kOn},
      {"SettingsScreen/Title", 40, Color::White()},
      {"SettingsScreen/Cash/Amount", 26, Color::White()},
      {"LoadingScreen/Hint", 40, Color::White()},
      {"NoInternet/Message", 24, kOff},
      {"VehicleScreen/Title", 26, Color::White()},
      {"VehicleScreen/VehicleName", 44, kAmber},
      {"VehicleScreen/Price/Amount", 26, Color::White()},
      {"VehicleScreen/Cash/Amount", 26, Color::White()},
      {"VehicleScreen/Previous/Label", 44, Color::White()},
      {"VehicleScreen/Next/Label", 44, Color::White()},
      {"VehicleScreen/Drive/Label", 28, Color::White()},
      {"VehicleScreen/Buy/Label", 28, Color::White()},
      {"VehicleScreen/Message/Text", 22, kAmber},
      {"LevelScreen/Title", 40, Color::White()},
      {"LevelScreen/LevelPanel/Header", 32, kAmber},
  };
  for (const auto& style : styles) Style(c, style.path, style.size, style.color);
  for (const char* path : {"SettingsScreen/Sound/SoundOn", "SettingsScreen/Music/MusicOn"}) Tint(c, path, kOn);
  for (const char* path : {"SettingsScreen/Sound/SoundOff", "SettingsScreen/Music/MusicOff"}) Tint(c, path, kOff);
  Back(c, "SettingsScreen");
  Back(c, "LevelScreen/LevelPanel", {0.06f, 0.08f, 0.12f, 0.95f});
  Back(c, "VehicleScreen/Message", {0.1f, 0.05f, 0.05f, 0.9f});
  // The loading screen hides the level being set up behind it.
  Back(c, "LoadingScreen", {0.05f, 0.07f, 0.1f, 1.0f});
}

}  // namespace kerbside
