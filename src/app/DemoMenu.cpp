/*
 * Walks the game's menu by clicking buttons found by their object paths, screen after screen:
 * play, mode, level, showroom, drive. An empty optional means success; the first of these screen
 * presses that fails ends the walk with a message, and nothing already pressed or bought is
 * undone. Leaving a level works the same way through its dialogs.
 */
#include "app/DemoMenu.h"

#include <fmt/format.h>

#include "content/ContentData.h"
#include "core/PlayerPrefsManager.h"
#include "menus/MainMenuScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneQueries.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleDatabase.h"

namespace kerbside {
namespace {

// Clicks the button at `path` as a player would; false when it is not there or cannot be
// reached.
bool Press(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  Button* button = go ? go->GetComponent<Button>() : nullptr;
  return button && button->Click();
}

// The label a player reads on the button at `path`.
std::string LabelOf(const std::string& path) {
  // The text sits on a child object named Label; a missing child or text component gives an empty
  // string, not an error.
  GameObject* go = GameObject::Find(path + "/Label");
  Text* text = go ? go->GetComponent<Text>() : nullptr;
  return text ? text->text : "";
}

// Turns the yes or no of Press into this class's convention, where a value is the reason for
// failure, so callers can write `if (auto error = ...) return error`.
std::optional<std::string> Pressed(const std::string& path) {
  if (Press(path)) return std::nullopt;
  return fmt::format("the button {} could not be pressed", path);
}

}  // namespace

std::optional<std::string> DemoMenu::StartLevel(int level, int wanted, const Say& say) {
  MainMenuScript* menu = FindObjectOfType<MainMenuScript>();
  VehicleDatabase* showroom = FindObjectOfType<VehicleDatabase>();
  if (!menu || !showroom) return std::string("the main menu is not open");
  const auto& levels = ContentData::Levels().levels;
  // Must come before levels[level] below, as the number is used directly as an index.
  if (level < 0 || level >= static_cast<int>(levels.size())) return fmt::format("there is no level {}", level);
  const std::string mode(ToString(levels[level].mode));

  if (auto error = Pressed("MenuCanvas/PlayScreen/Play")) return error;
  const std::string modeButton = "MenuCanvas/LevelScreen/Modes/" + mode;
  const std::string modeTitle = LabelOf(modeButton);
  if (auto error = Pressed(modeButton)) return error;
  // The mode appears in the path and the level keeps its zero-based number: mode M and level 3
  // give LevelPanel/MLevels/Level3.
  const std::string levelButton = fmt::format("MenuCanvas/LevelScreen/LevelPanel/{0}Levels/Level{1}", mode, level);
  const std::string levelLabel = LabelOf(levelButton);
  if (auto error = Pressed(levelButton)) return error;

  // The showroom: flip to the wanted vehicle, buy it if it is affordable, else take the
  // first one, which every player owns.
  auto flipTo = [&](int index) {
    // At most count() presses, so the loop ends even if the index never comes up; the counter then
    // tells whether the flip worked.
    for (int i = 0; i < showroom->count() && showroom->counter != index; ++i) Press("MenuCanvas/VehicleScreen/Next");
    return showroom->counter == index;
  };
  int vehicle = 0;
  if (wanted > 0 && flipTo(wanted)) {
    const VehicleProps& props = showroom->allVehicles[wanted];
    const int price = MainMenuScript::CurrentPrice(props.PriceOfVeh);
    // Ownership is read again after the press, so a purchase is announced only when the vehicle
    // has really become the player's.
    if (!PlayerPrefsManager::GetUnlockedVehicle(wanted) && PlayerPrefsManager::GetCash() >= price &&
        Press("MenuCanvas/VehicleScreen/Buy") && PlayerPrefsManager::GetUnlockedVehicle(wanted)) {
      say(fmt::format("Bought the {} in the showroom for {} ({} cash left)", props.NameOfVeh, price,
                      PlayerPrefsManager::GetCash()));
    }
    if (PlayerPrefsManager::GetUnlockedVehicle(wanted)) vehicle = wanted;
  }
  // When the wanted vehicle was not reached or is not owned, the showroom may still stand on it or
  // elsewhere, so it is flipped back to 0 before Drive is pressed.
  if (vehicle == 0 && !flipTo(0)) return std::string("the showroom has no first vehicle");
  say(fmt::format("In the menu: Play, {0}, level {1}, then Drive with the {2}", modeTitle, levelLabel,
                  showroom->allVehicles[vehicle].NameOfVeh));
  return Pressed("MenuCanvas/VehicleScreen/Drive");
}

std::optional<std::string> DemoMenu::BackToMenu() {
  // The first Home button that accepts a press wins, and the later dialogs are not tried.
  for (const char* dialog : {"HUD/LevelClearDialog/Home", "HUD/GameOverDialog/Home", "HUD/PauseDialog/Home"}) {
    if (Press(dialog)) return std::nullopt;
  }
  return std::string("no dialog of the level offers the way home");
}

}  // namespace kerbside
