// The main menu's level screen: a button per mode in ModeType order with its lock overlay
// and hint, and the level panel with one grid of level buttons per mode (numbered within
// the mode; the endless drive's named by environment), each with its tick and lock.

#include <fmt/format.h>

#include "content/ContentData.h"
#include "content/GameAssets.h"
#include "content/SceneKit.h"
#include "content/menu/MenuSceneBuilder.h"
#include "menus/LevelButton.h"
#include "menus/MainMenuScript.h"
#include "menus/ModeSelection.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

// Builds the mode buttons and, through LevelGrid, a hidden grid of level buttons for each mode
// inside one shared panel. The ModeSelection made here collects them all and handles the mode
// buttons and the panel's Play and Back.
void MenuSceneBuilder::LevelScreen() {
  GameObject& screen = kit::Panel(scene_, "LevelScreen", canvas_->transform(), false);
  Transform& s = screen.transform();
  kit::Label(scene_, "Title", s, "Choose a mode");
  Call("Back", s, "Back", "levelScreenOption", {1});

  // The mode selection stays on while the screens change, so a fresh profile has its
  // first mode and level open from the moment the menu opens.
  GameObject& selection = scene_.CreateObject("ModeSelection", &canvas_->transform());
  modes_ = &selection.AddComponent<ModeSelection>();
  modes_->listener.Event = assets_.onLevelScreenShown;
  modes_->_menuScript = Ref<MainMenuScript>(*menu_);

  GameObject& panel = kit::Panel(scene_, "LevelPanel", s, false);
  modes_->CampaignModePanel = Ref<GameObject>(panel);
  modes_->ModeSelectionHeader = Ref<Text>(kit::Label(scene_, "Header", panel.transform(), ""));
  kit::ButtonTo(scene_, "Play", panel.transform(), "Play", *modes_, "PlayButtonFunction");
  kit::ButtonTo(scene_, "Close", panel.transform(), "Back", *modes_, "BackButtonFunction");

  const LevelCatalogue& levels = ContentData::Levels();
  // Sized up front because LevelGrid stores each button at its level's index rather than
  // appending. Level indexes must therefore run from 0 to size - 1; a slot that no grid fills
  // stays an empty reference, which Layout skips.
  modes_->levelButtons.resize(levels.levels.size());
  GameObject& modeRow = scene_.CreateObject("Modes", &s);
  for (size_t m = 0; m < data_.modes.size(); ++m) {
    const ModeEntry& entry = data_.modes[m];
    ModeOpt opt;
    // The button sends its position m, which is also the position of its entry in ModesButtons.
    // Its object is named after the mode, for example "Career", and Layout builds its paths from
    // the same name.
    Button& button = kit::ButtonTo(scene_, std::string(ToString(entry.mode)), modeRow.transform(), entry.title,
                                   *modes_, "ModeButtonClick", {static_cast<int>(m)});
    opt.ModeButton = Ref<Button>(button);
    // Only the first mode starts without its lock overlay.
    GameObject& lock = kit::Panel(scene_, "Lock", button.transform(), m != 0);
    kit::Icon(scene_, "Padlock", lock.transform(), "lock");
    opt.lockText = Ref<Text>(kit::Label(scene_, "LockText", lock.transform(), entry.lockText));
    opt.modeLockObject = Ref<GameObject>(lock);
    opt.firstLevelOfMode = entry.firstLevel;
    // The unlock popup of the level scene asks the same function for its trigger levels, so the
    // menu and the popup agree on what opens a mode. The result can be empty, which the popup
    // tests for.
    opt.levelUnlockValue = assets_.ModeUnlockLevel(entry.mode);
    opt.unlockAllAtOnce = entry.unlockAllAtOnce;
    opt.modeType = entry.mode;
    // The entry is copied into the list, so it must be complete by now, and it must be there
    // before LevelGrid runs, since that looks it up by position and adds the grid to the stored
    // copy.
    modes_->ModesButtons.push_back(opt);
    LevelGrid(static_cast<int>(m), panel.transform());
  }
  menu_->levelScreenCanvas = Ref<GameObject>(screen);
}

// Fills the grid of the mode at position `mode` in ModesButtons with the catalogue's levels of
// that mode, in catalogue order.
void MenuSceneBuilder::LevelGrid(int mode, Transform& panel) {
  ModeOpt& opt = modes_->ModesButtons[mode];
  GameObject& grid = kit::Panel(scene_, fmt::format("{0}Levels", ToString(opt.modeType)), panel, false);
  opt.modeLevelsObjects = Ref<GameObject>(grid);
  // Counts within the mode, while level.index runs over the whole catalogue. If a mode's levels
  // had indexes 10, 11 and 12, their buttons would read 1, 2 and 3 but be named Level10, Level11
  // and Level12.
  int number = 0;
  for (const LevelEntry& level : ContentData::Levels().levels) {
    if (level.mode != opt.modeType) continue;
    ++number;
    auto track = data_.tracks.find(level.index);
    // A level listed in the tracks shows its environment's name, such as "Desert", in place of the
    // number.
    const std::string label = track != data_.tracks.end() ? std::string(ToString(track->second)) : std::to_string(number);
    // The grid holds nothing but level buttons, so Layout can place each by its sibling index: the
    // third has index 2 and sits at 20 + 150 * 2 = 320.
    GameObject& go = scene_.CreateObject(fmt::format("Level{0}", level.index), &grid.transform());
    Button& button = go.AddComponent<Button>();
    kit::Label(scene_, "Label", go.transform(), label);
    auto& levelButton = go.AddComponent<LevelButton>();
    button.onClick.AddPersistent(levelButton, "LevelClicked");
    levelButton.theButton = Ref<Button>(button);
    levelButton.buildIndexOfLevel = level.index;
    levelButton.modeType = level.mode;
    if (track != data_.tracks.end()) levelButton.ModeTracksType = track->second;
    // Each level starts unticked and locked.
    levelButton.tickImage = Ref<GameObject>(kit::Icon(scene_, "Tick", go.transform(), "tick", false).gameObject());
    levelButton.lockImage = Ref<GameObject>(kit::Icon(scene_, "Lock", go.transform(), "lock", true).gameObject());
    levelButton._menuScript = Ref<MainMenuScript>(*menu_);
    // Stored by catalogue index, not by place in the grid. Two levels with one index would leave
    // only the later button in the list, and Layout would not place the earlier one.
    modes_->levelButtons[level.index] = Ref<LevelButton>(levelButton);
  }
}

}  // namespace kerbside
