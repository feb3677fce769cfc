#pragma once
// The demo's hands on the main menu: it presses the menu's buttons as a player would, from
// the play screen through the level's mode and level buttons to the vehicle screen, buys
// the vehicle it wants once the cash allows, and drives. Each press goes through the
// button, so a locked mode or level stops it just as it would stop a player.

#include <functional>
#include <optional>
#include <string>

namespace kerbside {

class DemoMenu {
 public:
  using Say = std::function<void(const std::string&)>;

  // Starts `level` from the open main menu, driving `wanted` (a catalogue index) when it
  // is owned or can be bought now, else the first vehicle. Returns why it could not.
  static std::optional<std::string> StartLevel(int level, int wanted, const Say& say);
  // Leaves a level for the main menu through its end-of-level or pause dialog.
  static std::optional<std::string> BackToMenu();
};

}  // namespace kerbside
